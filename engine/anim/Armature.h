#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/ArmatureData.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

class Armature;
class Object;
class SpriteRenderer;

/// What an armature tells its listeners.
struct ArmatureEvent {
    std::string type;       ///< Armature::kComplete or Armature::kLoopComplete
    std::string animation;  ///< the animation that sent it
    Ref<Armature> armature; ///< the sender
};

/// Shows a skeletal armature from assets/armatures/<armatureName>.json and plays its animations.
/// Bones are the armature's own (no objects); each slot is drawn by a child object with a
/// SpriteRenderer, all under one child named "[slots]" (slot objects are named "[slot] <slot name>"),
/// so sorting and drawing stay with the render module. The slots draw in the armature's sortingLayer
/// and sortingOrder, in draw order (the later a tiny bit nearer the camera).
///
/// Bone world matrices are cached and recomputed only when the pose changes; a stopped or finished
/// armature costs nothing per frame. Time runs on the scaled frame time times timeScale.
class Armature : public AnimatedComponent {
    ENG_COMPONENT(Armature)
    /// Sent once when a play of n times (n > 0) ends; never for endless loops.
    static constexpr const char* kComplete = "complete";
    /// Sent each time one play of the animation ends (before "complete" on the last one).
    static constexpr const char* kLoopComplete = "loopComplete";

    /// The armature file's name under assets/armatures/ (without ".json").
    std::string armatureName;
    /// Played before the first frame when nothing was played before; empty shows the rest pose.
    std::string animation;
    /// Play count of that animation: 0 loops for ever, -1 (default) the animation's stored count.
    int playTimes = -1;
    /// Playback speed: 1 normal, 0.5 half speed, 0 frozen; negative counts as 0.
    float timeScale = 1;
    /// Draw layer and order of every slot (see Renderer).
    int sortingLayer = 0;
    int sortingOrder = 0;
    /// Tint multiplied into every slot's colour, alpha included; default opaque white.
    Color color = Color::White();

    static void Reflect(TypeBuilder<Armature>& b);
    Armature();
    ~Armature() override;

    /// Shows another armature (or the same one afresh): builds its slots in the rest pose and stops.
    /// False (logged) when the file is missing or malformed; the armature then shows nothing.
    bool SetArmature(std::string_view name);
    /// Shows already loaded data under its name (tests, generated armatures).
    void SetArmatureData(std::shared_ptr<const ArmatureData> data);
    /// The data shown; nullptr before it is built or when missing.
    const ArmatureData* Data() const { return m_data.get(); }

    /// Plays an animation from its start: name empty plays the first; playTimes 0 loops for ever, n > 0
    /// plays n times then holds the last frame, -1 uses the count stored with the animation. Bones
    /// without keys in it go back to their rest pose. False (logged) when there is no such animation.
    bool Play(std::string_view name = {}, int playTimes = -1);
    /// Stops where it is (the pose stays).
    void Stop();
    /// Poses the animation at progress (0..1 of one play) and holds there, stopped.
    bool GotoAndStopByProgress(std::string_view name, float progress);
    bool HasAnimation(std::string_view name) const;
    /// Animation names in file order.
    std::vector<std::string> AnimationNames() const;
    /// The animation last played or posed; empty before any.
    const std::string& LastAnimationName() const { return m_lastAnimation; }
    /// True while an animation plays (false when stopped, held or completed).
    bool IsPlaying() const { return m_playing; }
    /// True once a play of n times has ended (until the next Play or Goto).
    bool IsCompleted() const { return m_completed; }
    /// Seconds played of the current animation, every play included (speed applied).
    float CurrentTime() const { return static_cast<float>(m_time); }

    /// Slot names in draw order.
    std::vector<std::string> SlotNames() const;
    /// The display shown by a slot (-1 none); absent for an unknown slot.
    std::optional<int> SlotDisplayIndex(std::string_view slot) const;
    /// Shows display index (-1 hides) in the slot until an animation key changes it. False for an
    /// unknown slot or an index outside -1..displays-1.
    bool SetSlotDisplayIndex(std::string_view slot, int index);
    /// The object that draws a slot (a child of this armature's object); nullptr for an unknown slot.
    Object* SlotObject(std::string_view slot) const;
    /// Sets the tint of every slot (the color field) and redraws at once (a changed color, sortingLayer or
    /// sortingOrder field is also picked up in the next animation phase).
    void SetColor(Color c);

    /// A bone's current pose relative to its parent: pixels, degrees, scale.
    struct BonePose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    /// The current local pose of a bone; absent for an unknown bone.
    std::optional<BonePose> BoneLocal(std::string_view bone) const;
    /// The bone's matrix in armature space (file pixels, y up); absent for an unknown bone.
    std::optional<Affine> BoneWorld(std::string_view bone) const;
    /// Times bone matrices were recomputed since the armature was built (one per changed bone).
    uint64_t BoneUpdates() const { return m_boneUpdates; }

    /// Adds a listener for an event type ("complete", "loopComplete"); returns a token for
    /// RemoveEventListener. Listeners run in the animation phase, in the order they were added, and
    /// may play, stop, or remove listeners.
    int AddEventListener(std::string type, std::function<void(const ArmatureEvent&)> listener);
    /// Removes the listener of a token; false when there is none.
    bool RemoveEventListener(int token);

    void Animate(float dt) override;
    void Awake() override;
    void Start() override;

protected:
    void EngineDestroy() override;

private:
    struct Bone {
        BonePose local;
        Affine world;
        bool dirty = true;
        bool changed = false; // world recomputed in the current pass
        uint32_t version = 0;
    };
    struct Slot {
        int displayIndex = -1;
        Color color;
        Ref<Object> object;
        Ref<SpriteRenderer> renderer;
        std::vector<Vec2> pivots; // normalised pivot per display
        uint32_t boneVersion = ~0u;
        bool dirty = true;
        int lastDisplayKey = kNoKey;
    };
    struct Listener {
        int token;
        std::string type;
        std::function<void(const ArmatureEvent&)> fn;
    };
    static constexpr int kNoKey = -1000;

    void PlayByName(std::string name) { Play(name, playTimes); }
    void EnsureBuilt();
    void Build();
    void ClearSlots();
    void ApplySetupPose();
    void ApplyPose(float t);
    void SetBone(size_t i, const BonePose& p);
    void SetDisplay(size_t slot, int index);
    void SetSlotColor(size_t slot, Color c);
    void UpdateWorld() const;
    void UpdateSlots();
    void Dispatch(const std::vector<std::string>& types, const std::string& animationName);
    bool NeedsRestyle() const {
        return m_appliedColor != color || m_appliedLayer != sortingLayer || m_appliedOrder != sortingOrder;
    }

    std::shared_ptr<const ArmatureData> m_data;
    bool m_built = false;
    bool m_dataGiven = false;
    Ref<Object> m_slotRoot;
    mutable std::vector<Bone> m_bones;
    mutable bool m_bonesDirty = true;
    mutable uint64_t m_boneUpdates = 0;
    std::vector<Slot> m_slots;
    Color m_appliedColor = Color::White();
    int m_appliedLayer = 0;
    int m_appliedOrder = 0;

    const AnimationData* m_anim = nullptr;
    double m_time = 0;
    int m_playTimesNow = 1;
    bool m_playing = false;
    bool m_completed = false;
    bool m_everPlayed = false;
    uint64_t m_serial = 0;
    std::string m_lastAnimation;

    std::vector<Listener> m_listeners;
    int m_nextToken = 1;
};

} // namespace eng

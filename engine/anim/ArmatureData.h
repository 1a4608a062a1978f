#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Easing.h"
#include "engine/core/Math.h"

namespace eng {

/// How a key moves on to the next one.
struct KeyCurve {
    enum class Kind { Linear, Stepped, Eased };
    Kind kind = Kind::Linear;
    Ease ease = Ease::Linear; ///< for Kind::Eased
    /// Progress between two keys (0..1) after the curve; Stepped holds 0 until the next key.
    float Apply(float t) const;
    /// The curve of a key's "curve" name: "linear", "stepped" or an ease name ("outBack"); nullopt
    /// for an unknown name.
    static std::optional<KeyCurve> FromName(std::string_view name);
};

/// One key of a timeline: a time in seconds from the start of the animation and a value.
template <class V>
struct Keyframe {
    float time = 0;
    V value{};
    KeyCurve curve; ///< from this key to the next
};

/// Keys in time order. Before the first key the first value holds, after the last the last one.
template <class V>
struct Timeline {
    std::vector<Keyframe<V>> keys;
    bool Empty() const { return keys.empty(); }
    /// Index of the last key at or before time, or -1 before the first key.
    int KeyAt(float time) const;
    /// The value at time (seconds).
    V Sample(float time) const;
};

/// A bone: its parent and its rest pose relative to the parent (pixels, y up; degrees counter-clockwise).
struct BoneData {
    std::string name;
    int parent = -1; ///< index into ArmatureData::bones (parents come first), -1 for a root bone
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

/// One picture a slot can show: a sprite part placed relative to the slot's bone.
struct DisplayData {
    std::string sprite; ///< sprite resource path ("Sprites/samples/waver_head")
    float x = 0, y = 0; ///< where the pivot sits in the bone's space (pixels)
    float rotation = 0; ///< degrees
    float scaleX = 1, scaleY = 1;
    /// The pivot in pixels of the part from its top-left corner (as in the SVG); absent: the centre.
    std::optional<Vec2> pivot;
};

/// A slot: a drawing place attached to a bone with a list of displays (one shown at a time).
struct SlotData {
    std::string name;
    int bone = 0;
    int drawOrder = 0;    ///< lower draws first (behind)
    int displayIndex = 0; ///< shown at rest; -1 shows nothing
    Color color;          ///< tint at rest (multiplied into the sprite)
    std::vector<DisplayData> displays;
};

/// The keys of one bone in one animation. Translation adds to the rest position, rotation adds to the
/// rest rotation, scale multiplies the rest scale.
struct BoneTimelineData {
    int bone = 0;
    Timeline<Vec2> translate;
    Timeline<float> rotate;
    Timeline<Vec2> scale;
};

/// The keys of one slot in one animation: the shown display (always stepped) and the tint.
struct SlotTimelineData {
    int slot = 0;
    Timeline<int> display;
    Timeline<Color> color;
};

/// A named animation.
struct AnimationData {
    std::string name;
    float duration = 0; ///< seconds of one play
    int playTimes = 1;  ///< stored play count: 0 loops for ever
    std::vector<BoneTimelineData> bones;
    std::vector<SlotTimelineData> slots;
    std::vector<int> boneTimeline; ///< per bone: index into bones, or -1
    std::vector<int> slotTimeline; ///< per slot: index into slots, or -1
};

/// A parsed armature file (assets/armatures/<name>.json; the format is in ARMATURE_FORMAT.md):
/// bones, slots and animations. Immutable once loaded and shared by every Armature that shows it.
class ArmatureData {
public:
    std::string name;
    float pixelsPerUnit = 100; ///< file pixels per world unit
    float frameRate = 30;      ///< frames per second of frame-numbered keys
    std::vector<BoneData> bones;
    std::vector<SlotData> slots; ///< in draw order (stable by drawOrder)
    std::vector<AnimationData> animations;

    /// The armature of assets/armatures/<name>.json (through Resources), cached by name; nullptr and a
    /// log line when it is missing or malformed.
    static std::shared_ptr<const ArmatureData> Load(std::string_view name);
    /// Parses a document; nullptr with a reason in error (when given) when it is malformed. Unknown
    /// names inside (a parent bone, a slot's bone, a timeline's bone or slot) are malformed too.
    static std::shared_ptr<ArmatureData> FromJson(const nlohmann::json& doc, std::string_view name, std::string* error = nullptr);
    /// Puts data in the cache under name, in place of any file (tests, generated armatures).
    static void AddToCache(std::string_view name, std::shared_ptr<const ArmatureData> data);
    /// Forgets every cached armature.
    static void ClearCache();

    int FindBone(std::string_view boneName) const;
    int FindSlot(std::string_view slotName) const;
    /// The animation of that name; nullptr when none. An empty name gives the first animation.
    const AnimationData* FindAnimation(std::string_view animationName) const;
};

} // namespace eng

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ColorAccess.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

/// Plays simple keyframed clips on its object and the object's children: local position, rotation,
/// scale, and the colour of whatever draws them (through ColorAccess). Clips come inline from the
/// scene (`clips`) or from files assets/clips/<name>.json (`clipFiles`). One clip plays at a time;
/// time runs on the scaled frame time.
class ClipAnimation : public AnimatedComponent {
    ENG_COMPONENT(ClipAnimation)
    /// Clips written in the scene: one clip object or a list of them (see ARMATURE_FORMAT.md, "Clips").
    nlohmann::json clips;
    /// Names of clip files under assets/clips/, each holding one clip or a list.
    std::vector<std::string> clipFiles;
    /// The clip played automatically; empty means the first clip.
    std::string clip;
    /// Plays `clip` before the first frame; default true.
    bool playAutomatically = true;

    static void Reflect(TypeBuilder<ClipAnimation>& b);

    /// Adds a clip made in code (replacing one of the same name).
    void AddClip(std::shared_ptr<const AnimationClip> c);
    /// The clip of that name (empty: the first); nullptr when none.
    const AnimationClip* FindClip(std::string_view name) const;
    /// Clip names, inline clips first, then those of the files in order.
    std::vector<std::string> ClipNames() const;

    /// Plays a clip from its start (empty name: the default clip), dropping any queued ones. False
    /// (logged) when there is no such clip.
    bool Play(std::string_view name = {});
    /// Plays the clip when the current one ends (a Once clip reaching its end); at once when none is
    /// playing. A looping, ping-pong or clamped clip never ends, so what is queued behind it waits
    /// until Play or Stop.
    bool PlayQueued(std::string_view name);
    /// Stops playing and forgets the queue; the pose stays.
    void Stop();
    /// True while any clip plays.
    bool IsPlaying() const { return m_current != nullptr; }
    /// True while the named clip plays.
    bool IsPlaying(std::string_view name) const;
    /// Seconds into the current clip (unwrapped); 0 when none plays.
    float Time() const { return m_current ? static_cast<float>(m_time) : 0.0f; }
    /// Poses the named clip at time seconds (wrapped as the clip wraps) without playing it.
    bool Sample(std::string_view name, float time);

    void Animate(float dt) override;
    void Awake() override;
    void Start() override;

private:
    struct Bound {
        Ref<Object> object;
        std::optional<ColorAccess::Accessor> color;
        bool resolved = false;
    };
    void PlayOp(std::string name) { Play(name); }
    void PlayQueuedOp(std::string name) { PlayQueued(name); }
    void EnsureLoaded();
    void Bind(const AnimationClip& c);
    void Apply(const AnimationClip& c, float t);
    static float WrapTime(const AnimationClip& c, double t);

    std::vector<std::shared_ptr<const AnimationClip>> m_clips;
    bool m_loaded = false;
    bool m_everPlayed = false;
    const AnimationClip* m_current = nullptr;
    double m_time = 0;
    std::vector<std::string> m_queue;
    std::vector<Bound> m_bound; // per channel of the bound clip
    const AnimationClip* m_boundClip = nullptr;
};

} // namespace eng

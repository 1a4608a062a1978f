#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/System.h"

namespace eng {

class Object;

/// Runs every tween of a world in the animation phase of the frame (World::Sys<TweenSystem>() makes
/// it on first use; the Tweens functions do that). Tweens run in the order they were made; a tween
/// made during the phase (in a completion callback, say) first moves in the next frame.
class TweenSystem : public System {
public:
    /// Advances every tween by the scaled frame time (or the unscaled one for SetUpdate(true) tweens)
    /// and drops finished ones.
    void OnAnimate(World& world, float dt) override;
    /// Before armatures and clips, so a tween that moves an animated object's parent shows the same
    /// frame.
    int Order() const override { return -10; }

    /// Takes a tween to run; returns its handle.
    Tween Add(std::shared_ptr<detail::TweenCore> core);
    /// Kills every tween whose target is that object (not its children); complete = true jumps each to
    /// its end and runs its callbacks. Returns how many were killed.
    int KillAll(const Object& target, bool complete = false);
    /// Kills every tween of the world.
    int KillAll(bool complete = false);
    /// True when some active tween has that target.
    bool IsTweening(const Object& target) const;
    /// Active tweens (completed and killed ones are dropped at the end of each animation phase).
    size_t ActiveCount() const;

private:
    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
};

} // namespace eng

#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace eng {

class World;
class Object;

/// A subsystem hooked into the frame (physics, input, UI, animation, rendering, audio). Made on first
/// use through World::Sys<T>(); each hook runs at its place in the frame order:
/// 1 input, 2 first-frame callbacks, 3 physics steps, 4 pointer events, 5 frame callbacks, 6 sequences
/// and delayed calls, 7 animation, 8 destroys and scene switches, 9 rendering.
class System {
public:
    virtual ~System() = default;
    /// Phase 1.
    virtual void OnInput(World&) {}
    /// Phase 3, once per fixed step after the step callbacks; dt is the fixed step in seconds.
    virtual void OnPhysicsStep(World&, float /*dt*/) {}
    /// Phase 4.
    virtual void OnPointerEvents(World&) {}
    /// Phase 7; dt is the scaled frame time in seconds.
    virtual void OnAnimate(World&, float /*dt*/) {}
    /// Phase 9.
    virtual void OnRender(World&) {}
    /// Before the objects of the old scene are destroyed by a scene switch.
    virtual void OnSceneUnloading(World&) {}
    /// After a new scene's objects exist and are awake.
    virtual void OnSceneLoaded(World&) {}
    /// Screen point (pixels, origin bottom-left) that stands for an object, for scripted input; the
    /// first system that answers wins (UI answers for its rectangles).
    virtual std::optional<Vec2> ScreenPointOf(World&, const Object&) { return std::nullopt; }
    /// Order among systems within a phase (lower first); default 0.
    virtual int Order() const { return 0; }
};

} // namespace eng

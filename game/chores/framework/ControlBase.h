#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// The state machine of a touchable object: it waits (idle) until the pointer goes down on objTouch,
/// follows the pointer while held (touch) and glides back to originPos while idle. Tagged trigger
/// colliders that meet the object are remembered as objHit, so a release can tell whether it landed
/// on something. Subclasses replace the state handlers they need.
class ControlBase : public eng::Component {
    ENG_COMPONENT(ControlBase)
    enum class State : int32_t { disable = 0, idle = 1, touch = 2, wait = 3, other = 4 };

    /// Glide speed back to originPos, world units per second.
    static constexpr float kBackSpeed = 30.0f;
    /// Length of the touch ray, world units.
    static constexpr float kRayLength = 1000.0f;

    /// What must be touched to start a touch.
    eng::Ref<eng::Object> objTouch;
    /// Layers the touch ray tests (bit n = layer n); default every layer but "Ignore Raycast".
    uint32_t mask = ~(1u << 2);
    /// Tag of the trigger colliders that count as a hit while the object is held.
    std::string hitTag;

    static void Reflect(eng::TypeBuilder<ControlBase>& b);

    void Update() override;
    virtual void UpdateIdle();
    virtual void UpdateBack();
    virtual void TouchDown();
    virtual void UpdateTouch();
    virtual void FollowMouse();
    virtual void Idle();
    virtual void TouchUp();
    virtual void TouchUpOnHit() {}
    virtual void UpdateWait() {}
    virtual void UpdateDisable() {}
    virtual void UpdateOther() {}
    virtual void OnHitEnter(eng::Collider2D& collision);
    virtual void OnHitExit(eng::Collider2D& collision);
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

    State GetState() const { return state; }

protected:
    eng::Ref<eng::Object> objHit;
    State state = State::disable;
    eng::Vec2 dis;
    eng::Vec2 originPos;
};

ENG_ENUM_NAMES(ControlBase::State, "disable", "idle", "touch", "wait", "other")

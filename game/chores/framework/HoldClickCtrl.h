#pragma once
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "game/chores/framework/FingerTouchControl.h"

/// Closes the camera in while a hold builds up: one unit of orthographic size per second held, easing
/// back to the rest size when the hold is released or completes. Put it on the camera's object.
class HoldClickCtrl : public eng::Component {
    ENG_COMPONENT(HoldClickCtrl)
    /// The orthographic size at rest, world units.
    static constexpr float kRestSize = 5.3f;
    /// The closest the hold zoom goes (half the view height, world units).
    static constexpr float kMinSize = 1.0f;

    /// Easing rate of the zoom, 1/s; default 5.
    float Speed = 5;
    /// The step whose progress drives the zoom.
    eng::Ref<FingerTouchControl> _fingerTouch;

    static void Reflect(eng::TypeBuilder<HoldClickCtrl>& b);
    void Start() override;
    void Update() override;

private:
    eng::Ref<eng::Camera> _camera;
};

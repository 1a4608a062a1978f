#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"

/// The pointing finger of the drag chores: it slides along a drag's path (once or in a loop) or
/// circles a point. Put it on the finger object, active in the scene, with the picture on a child
/// named "Finger": it registers itself as the instance and hides until it is shown (an inactive
/// object could not be found as the instance).
class Finger_Tips : public Singleton<Finger_Tips> {
    ENG_COMPONENT(Finger_Tips)
    /// Degrees turned per frame while circling (clockwise).
    static constexpr float kRotateStep = 3.0f;

    static void Reflect(eng::TypeBuilder<Finger_Tips>& b);
    void Awake() override;
    void Update() override;

    /// Slides from where the finger is to endPos over time seconds; with loop, for ever, every pass
    /// starting again from that start point.
    void ShowFinger(eng::Vec2 endPos, float time, bool loop);
    /// Slides from startPos to endPos.
    void ShowFinger(eng::Vec2 startPos, eng::Vec2 endPos, float time, bool loop);
    /// Circles around pos (a running slide goes on).
    void ShowRotateFinger(eng::Vec2 pos);
    /// Stops and hides the finger where it is.
    void CloseFinger();

    bool IsRotating() const { return _isRotate; }
    /// True while the finger is up on the screen (shown and not closed).
    bool IsShown() const { return GetObject().ActiveSelf(); }
    const eng::Tween& Tweener() const { return _tweener; }

private:
    eng::Tween _tweener;
    bool _isRotate = false;
    eng::Ref<eng::Object> _childTrans;
    eng::Vec2 _tempPos;
};

/*
 * Moves a hint finger along a line or around a point. Slides are left to a tween, while circling
 * is done in steps by Update as long as _isRotate is set. The Show methods activate the object
 * first, and CloseFinger ends both kinds of movement.
 */
#include "game/chores/framework/Finger_Tips.h"

#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"

ENG_REGISTER(Finger_Tips);

void Finger_Tips::Reflect(eng::TypeBuilder<Finger_Tips>& b) { b.Op("CloseFinger", &Finger_Tips::CloseFinger); }

void Finger_Tips::Awake() {
    Instance();
    _childTrans = GetObject().Child("Finger");
    GetObject().SetActive(false);
}

void Finger_Tips::Update() {
    if (!_isRotate) return;
    eng::Transform& t = GetTransform();
    // Turn about the centre, and the picture back the other way so that it stays upright.
    const float a = -kRotateStep * eng::kDeg2Rad;
    const eng::Vec2 d = t.Position().XY() - _tempPos;
    // Plain 2D rotation of the offset from the centre, which keeps its length.
    const eng::Vec2 r{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    t.SetPosition({_tempPos + r, t.Position().z});
    t.SetLocalEuler(t.LocalEuler() + eng::Vec3{0, 0, -kRotateStep});
    if (_childTrans) _childTrans->GetTransform().Rotate({0, 0, kRotateStep});
}

void Finger_Tips::ShowFinger(eng::Vec2 endPos, float time, bool loop) {
    GetObject().SetActive(true);
    _tweener = eng::Tweens::DOMove(GetTransform(), {endPos, 0}, time);
    if (loop) _tweener.SetLoops(-1, eng::LoopType::Restart);
}

void Finger_Tips::ShowFinger(eng::Vec2 startPos, eng::Vec2 endPos, float time, bool loop) {
    GetObject().SetActive(true);
    // Must come before the call below, because that slide begins wherever the finger stands.
    GetTransform().SetPosition({startPos, 0});
    ShowFinger(endPos, time, loop);
}

void Finger_Tips::ShowRotateFinger(eng::Vec2 pos) {
    GetObject().SetActive(true);
    _tempPos = pos;
    // The offset (1, 1) sets the circle's radius to about 1.41 units; at 3 degrees a frame one
    // round takes 120 frames.
    GetTransform().SetPosition({pos.x + 1, pos.y + 1, 0});
    _isRotate = true;
}

void Finger_Tips::CloseFinger() {
    _tweener.Kill(false);
    GetObject().SetActive(false);
    _isRotate = false;
}

/*
 * Runs one handler per frame according to state, moving a draggable object between gliding home
 * and following the pointer. UpdateIdle turns a press on objTouch into a touch, and UpdateTouch
 * ends it by way of TouchUp or TouchUpOnHit, depending on objHit, which the trigger callbacks
 * maintain. Nothing in this class assigns originPos, so a subclass has to supply it.
 */
#include "game/chores/framework/ControlBase.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "game/chores/framework/TouchPoint.h"

ENG_REGISTER(ControlBase);

void ControlBase::Reflect(eng::TypeBuilder<ControlBase>& b) {
    b.Field("objTouch", &ControlBase::objTouch)
        .Field("mask", &ControlBase::mask)
        .Field("hitTag", &ControlBase::hitTag)
        .Field("state", &ControlBase::state);
}

void ControlBase::Update() {
    switch (state) {
    case State::disable: UpdateDisable(); break;
    case State::idle: UpdateIdle(); break;
    case State::touch: UpdateTouch(); break;
    case State::wait: UpdateWait(); break;
    case State::other: UpdateOther(); break;
    }
}

void ControlBase::UpdateIdle() {
    UpdateBack();
    // The glide above comes first and runs on every idle frame; a press is ignored while the time
    // scale is 0.
    if (!TouchPoint::Down() || GetWorld().Time().timeScale == 0) return;
    eng::Collider2D* hit = TouchPoint::ColliderUnder(mask, kRayLength);
    if (hit && objTouch && &hit->GetObject() == objTouch.Get()) TouchDown();
}

void ControlBase::UpdateBack() {
    eng::Transform& t = GetTransform();
    const eng::Vec2 pos = t.Position().XY();
    const eng::Vec2 to = originPos - pos;
    const float step = GetWorld().DeltaTime() * kBackSpeed;
    const float len = to.Length();
    // At 0.02 s a frame the step is 0.6: from 3 units away the object covers a fifth of the way,
    // and from 0.5 away it lands exactly on originPos instead of overshooting.
    const eng::Vec2 next = (len <= step || len == 0) ? originPos : pos + to * (step / len);
    t.SetPosition({next, 0});
}

void ControlBase::TouchDown() {
    // Keeps the grab offset so the object does not jump to the pointer. Pressed at (2, 1) with the
    // object at (1.5, 1), dis is (0.5, 0), and FollowMouse subtracts it again.
    dis = TouchPoint::World().XY() - GetTransform().Position().XY();
    state = State::touch;
}

void ControlBase::UpdateTouch() {
    FollowMouse();
    if (!TouchPoint::Up()) return;
    // TouchUpOnHit is empty here and leaves the state at touch, so a subclass that uses hitTag
    // must change the state there.
    if (objHit) TouchUpOnHit();
    else TouchUp();
}

void ControlBase::FollowMouse() { GetTransform().SetPosition({TouchPoint::World().XY() - dis, 0}); }

void ControlBase::Idle() { state = State::idle; }

void ControlBase::TouchUp() { state = State::idle; }

void ControlBase::OnHitEnter(eng::Collider2D& collision) { objHit = &collision.GetObject(); }

void ControlBase::OnHitExit(eng::Collider2D& collision) {
    // Only the remembered object clears objHit: after entering A and then B, leaving A keeps B.
    if (objHit.Get() == &collision.GetObject()) objHit = nullptr;
}

void ControlBase::OnTriggerEnter2D(eng::Collider2D& other) {
    if (other.GetObject().CompareTag(hitTag)) OnHitEnter(other);
}

void ControlBase::OnTriggerExit2D(eng::Collider2D& other) {
    if (other.GetObject().CompareTag(hitTag)) OnHitExit(other);
}

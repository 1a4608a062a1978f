#include "game/chores/framework/HoldClickCtrl.h"

#include <algorithm>

#include "engine/core/World.h"

ENG_REGISTER(HoldClickCtrl);

void HoldClickCtrl::Reflect(eng::TypeBuilder<HoldClickCtrl>& b) {
    b.Field("Speed", &HoldClickCtrl::Speed).Field("_fingerTouch", &HoldClickCtrl::_fingerTouch);
}

void HoldClickCtrl::Start() { _camera = GetObject().GetComponent<eng::Camera>(); }

void HoldClickCtrl::Update() {
    if (!_camera) return;
    const float held = _fingerTouch ? _fingerTouch->curMoveLength : 0.0f;
    // A hold longer than the rest size would drive the size through zero and flip the view: the zoom
    // stops at kMinSize.
    const float target = held > 0 ? std::max(kRestSize - held, kMinSize) : kRestSize;
    const float t = std::clamp(GetWorld().DeltaTime() * Speed, 0.0f, 1.0f);
    _camera->orthographicSize = eng::Lerp(_camera->orthographicSize, target, t);
}

/*
 * Runs the mascot as a two-state machine: idling, or playing one reaction. Update tests a press
 * against the colliders and starts a reaction with a completion listener; OnReactionComplete
 * removes that listener and returns to the idle loop. _isPlaying and _completeToken change
 * together through this cycle.
 */
#include "game/shell/DaBaoAnimCtrl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(DaBaoAnimCtrl);

void DaBaoAnimCtrl::Reflect(eng::TypeBuilder<DaBaoAnimCtrl>& b) {
    b.Field("_bone", &DaBaoAnimCtrl::_bone).Field("_isPlaying", &DaBaoAnimCtrl::_isPlaying);
}

void DaBaoAnimCtrl::Start() {
    _bone = eng::Ref<eng::Armature>(GetObject().GetComponentInChildren<eng::Armature>());
    if (_bone) _bone->Play("Idle", -1);
}

void DaBaoAnimCtrl::Update() {
    if (_isPlaying || !_bone) return;
    auto& input = GetWorld().Sys<eng::InputSystem>();
    if (!input.GetMouseButtonDown(0)) return;
    const eng::Camera* camera = eng::Camera::Main();
    if (!camera) return;
    // An orthographic camera's ray through the pointer runs straight into the screen: what it meets is
    // what lies under the point.
    const eng::Vec3 p = camera->ScreenToWorldPoint(input.MousePosition());
    const eng::RaycastHit2D hit = eng::Physics2D::Raycast({p.x, p.y}, {0, 0});
    if (!hit) return;
    const std::string& part = hit.collider->GetObject().Name();
    if (part != "Head" && part != "Body") return;
    // Set before the listener is added, so Update cannot add a second one while a reaction runs.
    _isPlaying = true;
    AudioManager* audio = AudioManager::Instance();
    // Both effects are stopped, whichever part was hit, so a new reaction does not sound over the
    // last one's tail.
    audio->StopEffect("大宝笑声");
    audio->StopEffect("点击场景");
    _completeToken =
        _bone->AddEventListener(eng::Armature::kComplete, [this](const eng::ArmatureEvent&) { OnReactionComplete(); });
    if (part == "Head") {
        _bone->Play("Explain", 1);
        audio->PlayEffect("点击场景", false);
    } else {
        _bone->Play("Laugh", 1);
        audio->PlayEffect("大宝笑声", false);
    }
}

void DaBaoAnimCtrl::OnReactionComplete() {
    if (_bone) {
        // The listener goes before idle starts, so it serves just the one reaction.
        _bone->RemoveEventListener(_completeToken);
        _bone->Play("Idle", -1);
    }
    // Zero means that no listener is registered; OnDestroy relies on it.
    _completeToken = 0;
    _isPlaying = false;
}

void DaBaoAnimCtrl::OnDestroy() {
    // The callback holds a bare this pointer, so it must not stay on an armature that outlives
    // this component.
    if (_bone && _completeToken) _bone->RemoveEventListener(_completeToken);
}

/*
 * Turns holding time into the opacity of the film. A press starts the sound, each drag call adds
 * the frame's time to `_time`, and a release stops sound and spray but keeps the total. The drag
 * call that reaches the limit also ends the job, so the finish comes while the bottle is still
 * held.
 */
#include "game/chores/rooms/PenJieCeYe.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER_DERIVED(PenJieCeYe, MoveItemBase);

void PenJieCeYe::Reflect(eng::TypeBuilder<PenJieCeYe>& b) {
    b.Field("_jieCeYe", &PenJieCeYe::_jieCeYe)
        .Field("_particle", &PenJieCeYe::_particle)
        .Field("_isDrag", &PenJieCeYe::_isDrag)
        .Field("_time", &PenJieCeYe::_time)
        .Field("_colorA", &PenJieCeYe::_colorA);
}

void PenJieCeYe::OnMouseDown() {
    _isDrag = true;
    eng::Log::Info("洁厕液音效");
    AudioManager::Instance()->PlayEffect(kSound, true);
}

void PenJieCeYe::OnMouseDrag() {
    MoveItemBase::OnMouseDrag();
    if (!_isDrag || _done) return;
    if (_particle && !_particle->IsPlaying()) _particle->Play();
    _time += GetWorld().DeltaTime();
    // The alpha is the sprayed share of 4 s: 1 s gives 0.25 and 3 s gives 0.75. The last frame may
    // overshoot, and `min` then holds it at 1.
    _colorA = std::min(_time / kSprayTime, 1.0f);
    if (_jieCeYe) _jieCeYe->color = eng::Color{1, 1, 1, _colorA};
    if (_time < kSprayTime) return;
    // Once: the bottle goes at once, so no later frame finishes it again.
    _done = true;
    if (_jieCeYe) _jieCeYe->color = eng::Color::White();
    GetObject().SetActive(false);
    WaitToDoSomething::Instance()->WaitForTimeToDo(
        kDoneDelay, [] { MessageCenter::DispatchMessage(Msg::kSprayFinished, MessageEntity(std::string(kKey))); });
}

void PenJieCeYe::OnMouseUp() {
    _isDrag = false;
    if (_particle) _particle->Stop();
    eng::Log::Info("停止洁厕液音效");
    AudioManager::Instance()->StopEffect(kSound);
}

// The finished bottle is switched off in mid-hold, so the sound is stopped here without relying on
// a release.
void PenJieCeYe::OnDisable() {
    eng::Log::Info("停止洁厕液音效");
    AudioManager::Instance()->StopEffect(kSound);
}

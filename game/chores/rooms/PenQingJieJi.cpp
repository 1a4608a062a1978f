/*
 * Adds up the time the bottle is held and shows it as the opacity of the film on the glass. When
 * the total reaches the limit, one drag call swaps the film for the finished cleaner, switches the
 * bottle off and schedules the message. Releasing only pauses this, since `_time` is not reset.
 */
#include "game/chores/rooms/PenQingJieJi.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER_DERIVED(PenQingJieJi, MoveItemBase);

void PenQingJieJi::Reflect(eng::TypeBuilder<PenQingJieJi>& b) {
    b.Field("_qingJieYeStatic", &PenQingJieJi::_qingJieYeStatic)
        .Field("_qingJieYe", &PenQingJieJi::_qingJieYe)
        .Field("_particle", &PenQingJieJi::_particle);
}

void PenQingJieJi::OnMouseDown() {
    _isDrag = true;
    eng::Log::Info("播放玻璃水音效");
    AudioManager::Instance()->PlayEffect(kSound, false);
}

void PenQingJieJi::OnMouseDrag() {
    MoveItemBase::OnMouseDrag();
    if (!_isDrag || _done) return;
    if (_particle && !_particle->IsPlaying()) _particle->Play();
    _time += GetWorld().DeltaTime();
    // 1.5 s of spraying gives 0.5. The last frame can pass 1, as 3.03 / 3 = 1.01, and the film is
    // then set to plain white in the same call.
    _colorA = _time / kSprayTime;
    if (_qingJieYeStatic) _qingJieYeStatic->color = eng::Color{1, 1, 1, _colorA};
    if (_time < kSprayTime) return;
    _done = true;
    if (_qingJieYeStatic) {
        _qingJieYeStatic->color = eng::Color::White();
        _qingJieYeStatic->GetObject().SetActive(false);
    }
    if (_qingJieYe) _qingJieYe->SetActive(true);
    GetObject().SetActive(false);
    // The callback captures nothing, so it does not depend on the bottle that was just switched
    // off.
    WaitToDoSomething::Instance()->WaitForTimeToDo(kWiperDelay, [] { MessageCenter::DispatchMessage(Msg::kSprayDone, nullptr); });
}

void PenQingJieJi::OnMouseUp() {
    _isDrag = false;
    if (_particle) _particle->Stop();
    eng::Log::Info("停止玻璃水音效");
    AudioManager::Instance()->StopEffect(kSound);
}

void PenQingJieJi::OnDisable() {
    eng::Log::Info("停止玻璃水音效");
    AudioManager::Instance()->StopEffect(kSound);
}

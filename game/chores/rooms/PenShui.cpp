/*
 * Counts how long the hose is held and ties two events to the total: the foam goes at the first
 * limit, the rinsing ends at the second. The `_done` check stands after the spray and the alpha,
 * so water still runs on later holds while the end is not reported again. Press and release start
 * and stop the sound, and the total survives between them.
 */
#include "game/chores/rooms/PenShui.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Tips_Touch.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(PenShui);

void PenShui::Reflect(eng::TypeBuilder<PenShui>& b) {
    b.Field("_spriteShui", &PenShui::_spriteShui)
        .Field("_bubble", &PenShui::_bubble)
        .Field("_particle", &PenShui::_particle)
        .Field("_isDrag", &PenShui::_isDrag)
        .Field("_time", &PenShui::_time)
        .Field("_colorA", &PenShui::_colorA);
}

void PenShui::OnMouseDown() {
    _isDrag = true;
    eng::Log::Info("喷水音效");
    AudioManager::Instance()->PlayEffect(kSound, true);
    Tips_Touch::Instance()->Close();
}

// The engine sends this every frame while the finger that pressed the hose stays down.
void PenShui::OnMouseDrag() {
    if (!_isDrag) return;
    if (_particle && !_particle->IsPlaying()) _particle->Play();
    _time += GetWorld().DeltaTime();
    // 0.25 is 1 / `kRinseTime`, so the two must change together. 2 s gives 0.5 and 4 s gives 1,
    // where `min` keeps it while the time goes on growing.
    _colorA = std::min(_time * 0.25f, 1.0f);
    if (_spriteShui) _spriteShui->color = eng::Color{1, 1, 1, _colorA};
    // Repeated on each held frame from 2 s on, which does no harm to foam already hidden.
    if (_time >= kFoamTime && _bubble) _bubble->SetActive(false);
    if (_time < kRinseTime || _done) return;
    // The hose stays while the water keeps running, so the stage's end is announced once only.
    _done = true;
    if (_spriteShui) _spriteShui->color = eng::Color::White();
    WaitToDoSomething::Instance()->WaitForTimeToDo(
        kDoneDelay, [] { MessageCenter::DispatchMessage(Msg::kSprayFinished, MessageEntity(std::string(kKey))); });
}

void PenShui::OnMouseUp() {
    _isDrag = false;
    if (_particle) _particle->Stop();
    eng::Log::Info("停止喷水音效");
    AudioManager::Instance()->StopEffect(kSound);
}

void PenShui::OnDisable() {
    eng::Log::Info("停止喷水音效");
    AudioManager::Instance()->StopEffect(kSound);
}

/*
 * Counts tagged trigger contacts down to a single finish, then fades a sprite in frame by frame.
 * OnTriggerEnter2D sets `brushOver`, which Update uses as its fade switch, while `m_finished`
 * keeps OnAllSpotsPassed from running again.
 */
#include "game/chores/rooms/CleanSpotCounter.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"

ENG_REGISTER(CleanSpotCounter);

void CleanSpotCounter::Reflect(eng::TypeBuilder<CleanSpotCounter>& b) {
    b.Field("ColCount", &CleanSpotCounter::ColCount)
        .Field("_goTarget", &CleanSpotCounter::_goTarget)
        .Field("sr", &CleanSpotCounter::sr)
        .Field("brushOver", &CleanSpotCounter::brushOver);
}

void CleanSpotCounter::OnTriggerEnter2D(eng::Collider2D& other) {
    eng::Object& spot = other.GetObject();
    // A hidden spot is skipped, so one spot cannot lower ColCount twice while it stays hidden.
    if (!spot.CompareTag(m_spotTag) || !spot.ActiveSelf()) return;
    eng::Log::Info(m_logLine);
    AudioManager::Instance()->PlayEffect(m_sound, false);
    --ColCount;
    spot.SetActive(false);
    // The chore ends once, however many spots the scene holds beyond the count.
    if (ColCount > 0 || m_finished) return;
    m_finished = true;
    brushOver = true;
    OnAllSpotsPassed();
}

void CleanSpotCounter::OnAllSpotsPassed() {
    MessageCenter::DispatchMessage(Msg::kFinishLevel, MessageEntity(std::nullopt, 1));
    if (_goTarget) GetWorld().Destroy(*_goTarget, kRemoveDelay);
    MessageCenter::DispatchMessage(Msg::kBackToLivingRoom, nullptr);
}

void CleanSpotCounter::Update() {
    if (!brushOver) return;
    // Without a sprite there is nothing to fade, so the switch is simply cleared.
    if (!sr) {
        brushOver = false;
        return;
    }
    eng::Color c = sr->color;
    // Alpha grows by 1 per second: from 0.25 the fade takes about 0.75 s.
    c.a += GetWorld().DeltaTime();
    if (c.a >= 1) {
        c.a = 1;
        brushOver = false;
        sr->GetObject().SetActive(false);
    }
    sr->color = c;
}

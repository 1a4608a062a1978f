/*
 * Counts down the spots this object touches, giving each a sound and a short-lived particle
 * effect. When the count runs out, the trigger handler sends the finish message, starts the timer
 * for the next garment and sets brushOver. That flag makes Update fade in the picture in sr, then
 * hide it and clear the flag.
 */
#include "game/chores/rooms/CleanClothesCol.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER(CleanClothesCol);

void CleanClothesCol::Reflect(eng::TypeBuilder<CleanClothesCol>& b) {
    b.Field("ColCount", &CleanClothesCol::ColCount)
        .Field("sr", &CleanClothesCol::sr)
        .Field("_goPrePs", &CleanClothesCol::_goPrePs)
        .Field("brushOver", &CleanClothesCol::brushOver)
        .Field("_ps", &CleanClothesCol::_ps);
}

void CleanClothesCol::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.GetObject().CompareTag(kSpotTag)) return;
    eng::Log::Info("熨斗碰到碰撞点音效");
    AudioManager::Instance()->PlayEffect("扫把2", false);
    --ColCount;
    other.GetObject().SetActive(false);
    if (eng::Object* tpl = _goPrePs.Get()) {
        eng::Object* puff = GetWorld().Instantiate(*tpl);
        // The copy may start inactive like its template, so it is switched on before it plays.
        puff->SetActive(true);
        puff->GetTransform().SetPosition(GetTransform().Position());
        if (auto* ps = puff->GetComponent<eng::ParticleSystem>()) {
            _ps = ps;
            ps->Play();
        }
        // Each spot has its own copy, removed after 3 seconds, so effects of quick touches can
        // overlap.
        GetWorld().Destroy(*puff, 3);
    }
    // Tested after the effect, so the last spot gets one too. With more spots than ColCount the
    // count goes below zero, and m_finished keeps the ending from running again.
    if (ColCount > 0 || m_finished) return;
    // A spot can be met only once (it hides), so this runs for the last one.
    m_finished = true;
    brushOver = true;
    // The value 1 picks the second entry of OnFinishControl's particle list.
    MessageCenter::DispatchMessage(Msg::kFinishLevel, MessageEntity(std::nullopt, 1));
    // The callback captures nothing, so the message goes out even if this object is gone by then.
    WaitToDoSomething::Instance()->WaitForTimeToDo(kNextDelay, [] { MessageCenter::DispatchMessage(Msg::kNextClothe, nullptr); });
}

void CleanClothesCol::Update() {
    if (!brushOver) return;
    eng::SpriteRenderer* s = sr.Get();
    if (!s) {
        brushOver = false;
        return;
    }
    s->GetObject().SetActive(true);
    // Alpha grows by the frame's seconds, so a fade from 0 takes about one second and one from 0.4
    // about 0.6.
    s->color.a = std::min(1.0f, s->color.a + GetWorld().Time().deltaTime);
    if (s->color.a >= 1.0f) {
        brushOver = false;
        s->GetObject().SetActive(false);
    }
}

/*
 * Adds a sound and foam to the shared spot counter, which gets its end message and delay through
 * the constructor.
 */
#include "game/chores/rooms/CaCeSuoCol.h"

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/core/Messages.h"

ENG_REGISTER_DERIVED(CaCeSuoCol, DirtSpotCounter);

CaCeSuoCol::CaCeSuoCol() : DirtSpotCounter(Msg::kBrushedToilet, kDoneDelay) {}

void CaCeSuoCol::Reflect(eng::TypeBuilder<CaCeSuoCol>& b) {
    b.Field("_bubbleBone", &CaCeSuoCol::_bubbleBone).Field("_goTarget", &CaCeSuoCol::_goTarget);
}

void CaCeSuoCol::OnSpot() {
    eng::Log::Info("擦厕所音效");
    AudioManager::Instance()->PlayEffect(kSound, false);
}

void CaCeSuoCol::AfterCount() {
    // ColCount runs down, so 7 still returns here and 6 shows the foam.
    if (ColCount > kFoamAt || !_bubbleBone) return;
    _bubbleBone->GetObject().SetActive(true);
    _bubbleBone->Play(kFoamAnimation, 0);
}

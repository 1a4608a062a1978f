/*
 * Reacts only to objects tagged "Ball", with two effects of different lifetime: switching off and
 * a one-time sound.
 */
#include "game/games/basketball/CheckCleanShot.h"

#include "engine/physics/Collider2D.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(CheckCleanShot);

void CheckCleanShot::Reflect(eng::TypeBuilder<CheckCleanShot>& b) {
    b.Field("_cleanShotGo", &CheckCleanShot::_cleanShotGo).Field("_isPlayAE", &CheckCleanShot::_isPlayAE);
}

void CheckCleanShot::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.GetObject().CompareTag("Ball")) return;
    if (_cleanShotGo) _cleanShotGo->SetActive(false);
    // Tested after the switch-off, so a later touch still disables the clean-shot triggers
    // although it is silent.
    if (_isPlayAE) return;
    _isPlayAE = true;
    AudioManager::Instance()->PlayEffect("打到篮筐", false);
}

/*
 * Latches _isPlay on the first object tagged "Ball"; anything else returns before the flag is set
 * and so cannot use up the single sound.
 */
#include "game/games/basketball/GoalAudioEffect.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "game/audio/AudioManager.h"

ENG_REGISTER(GoalAudioEffect);

void GoalAudioEffect::Reflect(eng::TypeBuilder<GoalAudioEffect>& b) { b.Field("_isPlay", &GoalAudioEffect::_isPlay); }

void GoalAudioEffect::OnTriggerEnter2D(eng::Collider2D& other) {
    if (_isPlay || !other.GetObject().CompareTag("Ball")) return;
    _isPlay = true;
    AudioManager::Instance()->PlayEffect("投篮声2", false);
}

/*
 * Plays the object's impact sound and then keeps it quiet through _isAudio until QuietTime clears
 * the flag. The same AudioName serves SetNewTips, which passes it to the level UI as a shape kind.
 */
#include "game/games/penguin/PFPlayAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision2D.h"
#include "game/audio/AudioManager.h"
#include "game/games/penguin/PFMgr.h"
#include "game/games/penguin/PFUI.h"

ENG_REGISTER(PFPlayAudio);

void PFPlayAudio::Reflect(eng::TypeBuilder<PFPlayAudio>& b) {
    b.Field("AudioName", &PFPlayAudio::AudioName).Field("Time", &PFPlayAudio::Time).Field("_isAudio", &PFPlayAudio::_isAudio);
}

void PFPlayAudio::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (_isAudio || collision.Tag() == "PFShape") return;
    _isAudio = true;
    // Without a source or clip this stays 0 and Time alone sets the pause. A 1.2 s clip with Time
    // 0.5 blocks repeats for 1.7 s.
    float length = 0;
    if (eng::AudioSource* source = AudioManager::Instance()->PlayEffect(AudioName, false))
        if (auto clip = source->GetClip()) length = static_cast<float>(clip->Length());
    StartSequence(QuietTime(length + Time));
}

eng::Sequence PFPlayAudio::QuietTime(float seconds) {
    co_await eng::Wait{seconds};
    _isAudio = false;
}

void PFPlayAudio::SetNewTips() {
    // This name is not among the shape kinds, so there is nothing to introduce.
    if (AudioName == "企鹅") return;
    if (PFMgr::Instance && PFMgr::Instance->_ui) PFMgr::Instance->_ui->NextShapeUI(AudioName);
}

/*
 * Speaks a line, swings the finger and schedules the object's own removal, all from Start.
 */
#include "game/promotion/MiniGameCilckMe.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"

ENG_REGISTER(MiniGameCilckMe);

void MiniGameCilckMe::Start() {
    if (VoiceManager* voices = VoiceManager::Instance()) voices->PlayVoices(std::vector<std::string>{soundName});
    else AudioManager::Instance()->PlayVoice(soundName);
    if (eng::RectTransform* finger = imageFinger.Get())
        eng::Tweens::DOLocalMoveX(finger->GetTransform(), kFingerX, kSwingSeconds)
            .SetEase(eng::Ease::OutBack)
            .SetLoops(kSwings, eng::LoopType::Restart);
    // Five swings of 0.8 seconds fill exactly these 4 seconds; more or slower swings would be cut
    // off unless the life grows too.
    GetWorld().Destroy(GetObject(), kLifeSeconds);
}

/*
 * Start sets two things going, the figure's first play and the spoken lines, and Update waits for
 * both before it destroys the whole object. The play reports through the complete listener, which
 * sets _isAnimFinish; the lines report through the voice manager's IsFinishEffect, polled every
 * frame. A missing figure or an empty line list counts as already over.
 */
#include "game/shell/LevelAnimCtrl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/audio/VoiceManager.h"

ENG_REGISTER(LevelAnimCtrl);

void LevelAnimCtrl::Reflect(eng::TypeBuilder<LevelAnimCtrl>& b) {
    b.Field("_bone", &LevelAnimCtrl::_bone)
        .Field("_isAnimFinish", &LevelAnimCtrl::_isAnimFinish)
        .Field("AnimName", &LevelAnimCtrl::AnimName)
        .Field("AudioNames", &LevelAnimCtrl::AudioNames);
}

void LevelAnimCtrl::Start() {
    _bone = eng::Ref<eng::Armature>(GetObject().GetComponentInChildren<eng::Armature>());
    if (eng::Armature* bone = _bone.Get()) {
        bone->Play(AnimName, 1);
        bone->timeScale = kSpeed;
        _completeToken = bone->AddEventListener(eng::Armature::kComplete, [this](const eng::ArmatureEvent&) {
            _isAnimFinish = true;
            if (_bone) _bone->Play(AnimName, -1);
        });
    } else {
        _isAnimFinish = true; // nothing to show: only the lines hold the opening
    }
    if (VoiceManager* voices = VoiceManager::Instance(); voices && !AudioNames.empty()) {
        voices->PlayVoices(AudioNames);
        _linesStarted = true;
    }
}

void LevelAnimCtrl::Update() {
    if (!_isAnimFinish) return;
    VoiceManager* voices = VoiceManager::Instance();
    // Without a voice manager (a level opened on its own) or lines there is nothing to wait for.
    if (_linesStarted && voices && !voices->IsFinishEffect) return;
    // Takes the shared flag back once it has been read as true, so that a later reader does not
    // mistake this finish for its own.
    if (_linesStarted && voices) voices->IsFinishEffect = false;
    GetWorld().Destroy(GetObject());
}

void LevelAnimCtrl::OnDestroy() {
    // The listener captured this, so it has to come off the armature before the component goes.
    if (eng::Armature* bone = _bone.Get()) bone->RemoveEventListener(_completeToken);
}

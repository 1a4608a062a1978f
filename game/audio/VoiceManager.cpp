#include "game/audio/VoiceManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

ENG_REGISTER(VoiceManager);

void VoiceManager::Reflect(eng::TypeBuilder<VoiceManager>& b) {
    b.Field("_voiceSource", &VoiceManager::_voiceSource)
        .Field("_index", &VoiceManager::_index)
        .Field("IsFinishEffect", &VoiceManager::IsFinishEffect)
        .Op("StopDelayCallVoices", &VoiceManager::StopDelayCallVoices)
        .Op("StopVoice", &VoiceManager::StopVoice);
}

void VoiceManager::Awake() {
    if (!s_instance) {
        s_instance = eng::Ref<VoiceManager>(this);
        GetWorld().MarkPersistent(GetObject());
        auto* src = GetObject().GetComponent<eng::AudioSource>();
        if (!src) {
            src = GetObject().AddComponent<eng::AudioSource>();
        }
        src->playOnAwake = false;
        _voiceSource = eng::Ref<eng::AudioSource>(src);
        for (auto& clip : eng::AudioClip::LoadFolder("Audio/Voices")) {
            std::string name = clip->Name();
            if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
            if (!_voiceDictionary.emplace(name, clip).second) eng::Log::Error("two voice clips named " + name);
        }
    }
    if (s_instance.Get() != this) GetWorld().Destroy(GetObject());
}

void VoiceManager::Start() {
    if (_voiceSource) {
        _voiceSource->playOnAwake = false;
        _voiceSource->loop = false;
    }
}

const eng::AudioClip* VoiceManager::PlayVoices(const std::string& voiceName) {
    auto it = _voiceDictionary.find(voiceName);
    if (it == _voiceDictionary.end() || !_voiceSource) return nullptr;
    _voiceSource->SetClip(it->second);
    _voiceSource->Play();
    return it->second.get();
}

void VoiceManager::PlayVoices(const std::vector<std::string>& voiceNames) {
    if (voiceNames.empty()) return;
    if (_index == kNoSequence) _index = 0;
    if (_index >= static_cast<int>(voiceNames.size())) {
        IsFinishEffect = true;
        StopDelayCallVoices();
        return;
    }
    auto it = _voiceDictionary.find(voiceNames[static_cast<size_t>(_index)]);
    if (it == _voiceDictionary.end() || !_voiceSource) return;
    _voiceSource->SetClip(it->second);
    _voiceSource->Play();
    IsFinishEffect = false;
    StartSequence(NextAfter(static_cast<float>(it->second->Length()), voiceNames));
}

eng::Sequence VoiceManager::NextAfter(float seconds, std::vector<std::string> voiceNames) {
    co_await eng::Wait{seconds};
    _index += 1;
    PlayVoices(voiceNames);
}

void VoiceManager::StopDelayCallVoices() {
    if (_voiceSource) {
        _voiceSource->Stop();
        _voiceSource->SetClip(nullptr);
    }
    _index = kNoSequence;
    StopAllSequences();
}

void VoiceManager::ChangeVoiceMuteState(bool state) {
    if (_voiceSource) _voiceSource->mute = state;
}

void VoiceManager::StopVoice() {
    if (_voiceSource) {
        _voiceSource->Stop();
        _voiceSource->SetClip(nullptr);
    }
}

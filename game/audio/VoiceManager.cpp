/*
 * Speaks recorded lines on one source, singly or in sequence, in the language chosen by
 * LanguageLocalization. Awake fills one dictionary per language, Find chooses between them, and
 * Speak puts the clip on the source. The list form of PlayVoices speaks the line at _index and
 * starts NextAfter, which waits for the clip's length, raises _index and calls PlayVoices again
 * with the same list. _index is thus the state that carries a sequence along, and
 * StopDelayCallVoices resets it.
 */
#include "game/audio/VoiceManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(VoiceManager);

namespace {

// Every clip of a folder under its own name; a name twice is an error in the resources.
void LoadFolder(const char* folder, VoiceManager::Dictionary& into) {
    for (auto& clip : eng::AudioClip::LoadFolder(folder)) {
        const std::string& name = clip->Name();
        // emplace keeps the clip already stored, so a second one of the same name is logged and
        // left out.
        if (!into.emplace(name, clip).second) eng::Log::Error(std::string("two voice clips named ") + name + " in " + folder);
    }
}

} // namespace

void VoiceManager::Reflect(eng::TypeBuilder<VoiceManager>& b) {
    b.Field("_voiceSource", &VoiceManager::_voiceSource)
        .Field("_index", &VoiceManager::_index)
        .Field("IsFinishEffect", &VoiceManager::IsFinishEffect)
        .Op("StopDelayCallVoices", &VoiceManager::StopDelayCallVoices)
        .Op("StopVoice", &VoiceManager::StopVoice);
}

// The first instance claims s_instance, survives scene changes and loads the clips. A later one
// skips all that and destroys its own object.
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
        LoadFolder(LanguageLocalization::CNVoice, _voiceDictionary);
        LoadFolder(LanguageLocalization::ENGVoice, _englishVoiceDictionary);
    }
    if (s_instance.Get() != this) GetWorld().Destroy(GetObject());
}

void VoiceManager::Start() {
    if (_voiceSource) {
        _voiceSource->playOnAwake = false;
        _voiceSource->loop = false;
    }
}

// The result points into a dictionary, so it holds only while that entry exists; the dictionaries
// are filled once, in Awake. In Chinese the English dictionary is not consulted.
const std::shared_ptr<const eng::AudioClip>* VoiceManager::Find(const std::string& voiceName) const {
    if (!LanguageLocalization::IsChinese) {
        if (auto it = _englishVoiceDictionary.find(voiceName); it != _englishVoiceDictionary.end()) return &it->second;
    }
    auto it = _voiceDictionary.find(voiceName);
    return it == _voiceDictionary.end() ? nullptr : &it->second;
}

const eng::AudioClip* VoiceManager::LineClip(const std::string& voiceName) const {
    const auto* clip = Find(voiceName);
    return clip ? clip->get() : nullptr;
}

// An unknown name returns before the source is touched, so a line already playing goes on.
const eng::AudioClip* VoiceManager::Speak(const std::string& voiceName) {
    if (!_voiceSource) return nullptr;
    const auto* clip = Find(voiceName);
    if (!clip) return nullptr;
    // Find has succeeded by now, so a name absent from the English dictionary must have come from
    // the Chinese one.
    if (!LanguageLocalization::IsChinese && !_englishVoiceDictionary.count(voiceName))
        eng::Log::Error("no English clip for the line " + voiceName + ": spoken in Chinese");
    _voiceSource->SetClip(*clip);
    _voiceSource->Play();
    return clip->get();
}

const eng::AudioClip* VoiceManager::PlayVoices(const std::string& voiceName) { return Speak(voiceName); }

void VoiceManager::PlayVoices(const std::vector<std::string>& voiceNames) {
    if (voiceNames.empty()) return;
    if (_index == kNoSequence) _index = 0;
    // With three names, _index runs 0, 1, 2; NextAfter then makes it 3, which ends the sequence,
    // sets the flag and puts _index back to kNoSequence.
    if (_index >= static_cast<int>(voiceNames.size())) {
        IsFinishEffect = true;
        StopDelayCallVoices();
        return;
    }
    const eng::AudioClip* clip = Speak(voiceNames[static_cast<size_t>(_index)]);
    if (!clip) return;
    IsFinishEffect = false;
    StartSequence(NextAfter(static_cast<float>(clip->Length()), voiceNames));
}

// The list is taken by value because the coroutine is still waiting after the caller's vector may
// be gone.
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
    // Cancels a waiting NextAfter. Left running, it would raise _index from 1000 to 1001, and a
    // short list would then be reported as finished.
    StopAllSequences();
}

void VoiceManager::ChangeVoiceMuteState(bool state) {
    if (_voiceSource) _voiceSource->mute = state;
}

// Leaves _index and a waiting NextAfter alone, so in a sequence the next line still follows when
// the wait ends; StopDelayCallVoices ends the whole sequence.
void VoiceManager::StopVoice() {
    if (_voiceSource) {
        _voiceSource->Stop();
        _voiceSource->SetClip(nullptr);
    }
}

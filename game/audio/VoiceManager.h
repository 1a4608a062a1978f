#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class AudioClip;
} // namespace eng

/// Speaks the recorded lines in the current language: single lines, and sequences played one after
/// another with IsFinishEffect set once the last has been spoken. One per run, persistent, with its own
/// source (independent of AudioManager's voice switch). The Chinese lines come from "Audio/Voices", the
/// English ones from LanguageLocalization::ENGVoice; a line missing in English is spoken in Chinese (and
/// logged as an error), so that a sequence never stalls on it.
class VoiceManager : public eng::Component {
    ENG_COMPONENT(VoiceManager)
    /// The one instance, or null.
    static VoiceManager* Instance() { return s_instance.Get(); }

    using Dictionary = std::map<std::string, std::shared_ptr<const eng::AudioClip>>;
    /// The Chinese lines by name.
    Dictionary _voiceDictionary;
    /// The English lines by name.
    Dictionary _englishVoiceDictionary;
    eng::Ref<eng::AudioSource> _voiceSource;
    /// Position in the running sequence; 1000 when none runs.
    int _index = 0;
    /// Set when a sequence has been spoken to its end; cleared by the reader.
    bool IsFinishEffect = false;

    static void Reflect(eng::TypeBuilder<VoiceManager>& b);
    void Awake() override;
    void Start() override;

    /// Plays one line (cutting off the one playing); the clip, or null when there is no such line.
    const eng::AudioClip* PlayVoices(const std::string& voiceName);
    /// Speaks the lines in turn, each after the previous one's length of scaled game time.
    void PlayVoices(const std::vector<std::string>& voiceNames);
    /// Stops the line and any sequence.
    void StopDelayCallVoices();
    /// Mutes (true) or unmutes the source; sequences go on silently.
    void ChangeVoiceMuteState(bool state);
    /// Stops the line and clears the source's clip.
    void StopVoice();
    /// The clip a line is spoken with now: the current language's, else the Chinese one; null when the
    /// line is in neither.
    const eng::AudioClip* LineClip(const std::string& voiceName) const;

    static constexpr int kNoSequence = 1000;

private:
    eng::Sequence NextAfter(float seconds, std::vector<std::string> voiceNames);
    const std::shared_ptr<const eng::AudioClip>* Find(const std::string& voiceName) const;
    /// Starts a line on the source; its clip, or null when there is no such line.
    const eng::AudioClip* Speak(const std::string& voiceName);
    inline static eng::Ref<VoiceManager> s_instance;
};

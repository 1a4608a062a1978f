#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"

namespace eng {
class AudioClip;
} // namespace eng

/// Music (one looping track), effects (many, pooled) and voices (pooled), with three persisted
/// volumes that are either their default or 0 (muted). A persistent singleton: it and every sound
/// object it makes survive scene changes.
class AudioManager : public Singleton<AudioManager> {
    ENG_COMPONENT(AudioManager)
    /// One pooled player: active object = busy, inactive = free; named after the clip last played.
    struct AudioData {
        eng::Ref<eng::Object> obj;
        eng::Ref<eng::AudioSource> audio;
        static void Reflect(eng::FieldList<AudioData>& l);
    };

    std::map<std::string, std::shared_ptr<const eng::AudioClip>> dicAudio;
    eng::Ref<eng::Object> objBGM;
    std::vector<AudioData> listEffectPool;
    std::vector<AudioData> listVoicePool;
    bool muteBGM = false;
    bool muteEffect = false;
    bool muteVoice = false;
    /// Voices can never be unmuted (set in the scene).
    bool muteVoiceForever = false;
    float defaultBGMVolume = 0.4f;
    float defaultEffectVolume = 1.0f;
    float defaultVoiceVolume = 1.0f;

    static void Reflect(eng::TypeBuilder<AudioManager>& b);
    void Awake() override;

    /// Plays music from "Audio/BGM/" (from its start, looping); null when the clip is missing.
    eng::AudioSource* PlayBGM(const std::string& bgmName);
    /// Plays an effect from "Audio/Effect/" on a free pooled player; null for an empty name or a missing clip.
    eng::AudioSource* PlayEffect(const std::string& effectName, bool loop);
    /// Stops the first effect player bearing that name; false when none does.
    bool StopEffect(const std::string& effectName);
    /// Stops every effect and voice player (music goes on).
    void StopAllEffectAndVoice();
    /// Plays a line from "Audio/Voice/" on a pooled player; null when missing.
    eng::AudioSource* PlayVoice(const std::string& voiceName);

    void MuteBGM();
    void RecoverBGM();
    void MuteEffect();
    void RecoverEffect();
    void MuteVoice();
    void RecoverVoice();
    void OnClickBGM();
    void OnClickEffect();
    void OnClickVoice();
    bool IsMuteBGM() const { return muteBGM; }
    bool IsMuteEffect() const { return muteEffect; }
    bool IsMuteVoice() const { return muteVoice; }

private:
    std::shared_ptr<const eng::AudioClip> Clip(const std::string& folder, const std::string& name);
    eng::AudioSource* PlayPooled(std::vector<AudioData>& pool, const std::shared_ptr<const eng::AudioClip>& clip,
                                 const std::string& name, float volume, bool loop);
    eng::Sequence Release(eng::Ref<eng::Object> obj, float seconds);
    void SetPoolVolume(std::vector<AudioData>& pool, float volume);
};

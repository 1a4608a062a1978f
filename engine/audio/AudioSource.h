#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

class AudioClip;
class AudioSystem;

/// Plays a clip from an object. Stopping, disabling or destroying the source stops what it plays.
/// Changing volume or mute while it plays takes effect (and is logged) within the frame.
class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
    /// Resource path of the clip ("Audio/Effect/按钮"); empty for none.
    std::string clip;
    /// 0..1; default 1.
    float volume = 1;
    /// Start again at the end, for ever; default false.
    bool loop = false;
    /// Silence without stopping; default false.
    bool mute = false;
    /// Play when the source becomes enabled on an active object; default true.
    bool playOnAwake = true;

    static void Reflect(TypeBuilder<AudioSource>& b);

    /// Plays the clip from its start (stopping what this source was playing). Logged when the clip
    /// is missing.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// Pauses; UnPause goes on from there.
    void Pause();
    void UnPause();
    /// True while the clip sounds (not after Stop or Pause, nor once a once-only clip has run out).
    bool IsPlaying() const;
    /// Seconds into the clip (wrapping when looping).
    float Time() const;
    /// Plays another clip once over this source's own, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);
    /// The clip named by `clip` (cached); nullptr when missing.
    std::shared_ptr<const AudioClip> GetClip();
    /// Makes c this source's clip.
    void SetClip(std::shared_ptr<const AudioClip> c);
    /// volume x (mute ? 0 : 1).
    float EffectiveVolume() const { return mute ? 0.0f : volume; }
    /// The voice playing the clip (0 for none), for the audio system.
    int Voice() const { return m_voice; }

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    AudioSystem& System() const;
    int m_voice = 0;
    std::vector<int> m_oneShots;
    std::shared_ptr<const AudioClip> m_clip;
    std::string m_clipPath;
    bool m_clipResolved = false;
};

} // namespace eng

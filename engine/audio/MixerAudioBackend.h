#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

/// The sound device through SDL2_mixer: each voice plays on a free mixing channel. Clips are decoded
/// on first play and kept. Opening the device can fail (no sound card): Ok() tells.
class MixerAudioBackend : public AudioBackend {
public:
    /// Opens the device at frequency Hz with channels mixing channels.
    MixerAudioBackend(int frequency, int channels);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;
    bool Ok() const { return m_open; }

    bool Start(int voice, const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool EndsOnClock() const override { return false; }
    bool Finished(int voice) const override;
    const char* Name() const override { return "mixer"; }

private:
    int ChannelOf(int voice) const;
    bool m_open = false;
    bool m_audioStarted = false;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    std::vector<int> m_channelVoice; // the voice on each channel, 0 for none
};

} // namespace eng

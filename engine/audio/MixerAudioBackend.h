#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;
typedef struct _Mix_Music Mix_Music;

namespace eng {

struct MixerLibrary;

/// The sound device through SDL2_mixer: each voice plays on a free mixing channel. Clips are decoded
/// on first play and kept while they fit kChunkBudget (the least recently started ones not playing go
/// first). Clips longer than kStreamSeconds (the music) are streamed from their files instead, one at a
/// time: starting another ends the one before. Opening the device can fail (no sound card, no SDL2_mixer
/// library): Ok() tells.
class MixerAudioBackend : public AudioBackend {
public:
    /// Opens the device at frequency Hz with channels mixing channels, through the process's SDL2_mixer
    /// (MixerLibrary::Shared).
    MixerAudioBackend(int frequency, int channels);
    /// The same through the SDL2_mixer functions of `mixer`, which must outlive the backend; null stands
    /// for a library that could not be opened (the device is then not opened: Ok() is false).
    MixerAudioBackend(int frequency, int channels, const MixerLibrary* mixer);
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

    /// Bytes of decoded clips held; true while voice plays streamed from its file.
    size_t DecodedBytes() const { return m_chunkBytes; }
    bool Streams(int voice) const { return voice != 0 && voice == m_musicVoice; }

    static constexpr double kStreamSeconds = 20;
    static constexpr size_t kChunkBudget = 16u << 20;

private:
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        uint64_t lastStarted = 0;
    };
    int ChannelOf(int voice) const;
    bool StartMusic(int voice, const AudioClip& clip, float volume, bool loop);
    /// Frees decoded clips, least recently started first and none that plays, until incoming bytes fit.
    void MakeRoom(size_t incoming);
    const MixerLibrary* m_mix = nullptr;
    bool m_open = false;
    bool m_audioStarted = false;
    std::unordered_map<std::string, Chunk> m_chunks;
    size_t m_chunkBytes = 0;
    uint64_t m_starts = 0;
    Mix_Music* m_music = nullptr;
    int m_musicVoice = 0;
    std::vector<int> m_channelVoice; // the voice on each channel, 0 for none
};

} // namespace eng

/*
 * Maps voice ids to SDL2_mixer playback. A short clip is decoded into a chunk, cached by file
 * path, and played on a free channel recorded in m_channelVoice; a long one is streamed through
 * the single music slot, recorded in m_musicVoice. The control methods look at the music slot
 * first and then search the channels. Id 0 means "none" in both records. A voice found in neither
 * counts as finished, which is how a sound whose channel or music slot was taken over comes to its
 * end.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"

namespace eng {

MixerAudioBackend::MixerAudioBackend(int frequency, int channels)
    : MixerAudioBackend(frequency, channels, MixerLibrary::Shared()) {}

// Each step that fails returns early, leaving m_audioStarted and m_open to tell the destructor how
// much there is to undo.
MixerAudioBackend::MixerAudioBackend(int frequency, int channels, const MixerLibrary* mixer) : m_mix(mixer) {
    if (!m_mix) {
        Log::Warning("cannot open the sound device: SDL2_mixer is unavailable");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("cannot start audio: ") + SDL_GetError());
        return;
    }
    m_audioStarted = true;
    m_mix->Init(MIX_INIT_OGG);
    if (m_mix->OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("cannot open the sound device: ") + SDL_GetError());
        return;
    }
    m_open = true;
    // At least one channel is requested, and the table is sized by the count the library reports.
    const int n = m_mix->AllocateChannels(std::max(1, channels));
    m_channelVoice.assign(static_cast<size_t>(n), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    if (m_open) {
        // Playback is halted before the music and chunks it reads are freed, and the device is
        // closed after that.
        m_mix->HaltChannel(-1);
        m_mix->HaltMusic();
        if (m_music) m_mix->FreeMusic(m_music);
        for (auto& [file, c] : m_chunks)
            if (c.chunk) m_mix->FreeChunk(c.chunk);
        m_mix->CloseAudio();
    }
    if (m_mix) m_mix->Quit();
    if (m_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::ChannelOf(int voice) const {
    for (size_t c = 0; c < m_channelVoice.size(); ++c)
        if (m_channelVoice[c] == voice) return static_cast<int>(c);
    return -1;
}

bool MixerAudioBackend::Start(int voice, const AudioClip& clip, float volume, bool loop) {
    if (!m_open) return false;
    // When streaming fails, a long clip falls through and is decoded whole like a short one.
    if (clip.Length() > kStreamSeconds && StartMusic(voice, clip, volume, loop)) return true;
    auto it = m_chunks.find(clip.File().string());
    if (it == m_chunks.end()) {
        // Room is made before decoding, from an estimate of 4 bytes per frame: 441000 frames count
        // as 1764000 bytes. The running total below uses the chunk's real size.
        MakeRoom(static_cast<size_t>(std::max<int64_t>(clip.Frames(), 0)) * 4); // as the device plays it: 16-bit stereo
        Mix_Chunk* chunk = m_mix->LoadWAV_RW(SDL_RWFromFile(clip.File().c_str(), "rb"), 1);
        if (!chunk) Log::Error("cannot decode " + clip.File().string() + ": " + SDL_GetError());
        if (chunk) m_chunkBytes += chunk->alen;
        // A failed decode is stored as a null chunk, so later starts of that file return false
        // without reading or logging again.
        it = m_chunks.emplace(clip.File().string(), Chunk{chunk, 0}).first;
    }
    if (!it->second.chunk) return false;
    it->second.lastStarted = ++m_starts;
    // The loop argument counts extra repeats, so 0 plays once and -1 repeats for ever. Channel -1
    // asks for the first free one.
    const int ch = m_mix->PlayChannelTimed(-1, it->second.chunk, loop ? -1 : 0, -1);
    if (ch < 0) {
        Log::Warning("no free sound channel for " + clip.Name());
        return false;
    }
    if (static_cast<size_t>(ch) >= m_channelVoice.size()) m_channelVoice.resize(static_cast<size_t>(ch) + 1, 0);
    // Overwrites the id of a voice that ended on this channel but was not yet stopped, so a late
    // Stop for it cannot halt the new sound.
    m_channelVoice[static_cast<size_t>(ch)] = voice;
    m_mix->Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return true;
}

bool MixerAudioBackend::StartMusic(int voice, const AudioClip& clip, float volume, bool loop) {
    // The new file is opened before the old music is halted, so a file that cannot be opened
    // leaves the current music playing.
    Mix_Music* music = m_mix->LoadMUS(clip.File().c_str());
    if (!music) {
        Log::Warning("cannot stream " + clip.File().string() + " (" + SDL_GetError() + "), decoding it whole");
        return false;
    }
    m_mix->HaltMusic();
    if (m_music) m_mix->FreeMusic(m_music);
    m_music = music;
    // Cleared first, so that the replaced voice does not stay tied to the new music if playing it
    // fails.
    m_musicVoice = 0;
    m_mix->VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Here the argument counts plays, not repeats as for channels, so once is 1.
    if (m_mix->PlayMusic(m_music, loop ? -1 : 1) != 0) {
        Log::Warning("cannot play " + clip.Name() + ": " + SDL_GetError());
        return false;
    }
    m_musicVoice = voice;
    return true;
}

// Returns with the budget still exceeded when no chunk can be freed, so kChunkBudget is a target
// and not a hard limit.
void MixerAudioBackend::MakeRoom(size_t incoming) {
    while (m_chunkBytes + incoming > kChunkBudget) {
        auto oldest = m_chunks.end();
        for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
            if (!it->second.chunk) continue;
            bool playing = false;
            for (size_t ch = 0; ch < m_channelVoice.size() && !playing; ++ch)
                playing = m_mix->GetChunk(static_cast<int>(ch)) == it->second.chunk && m_mix->Playing(static_cast<int>(ch));
            if (!playing && (oldest == m_chunks.end() || it->second.lastStarted < oldest->second.lastStarted)) oldest = it;
        }
        if (oldest == m_chunks.end()) return; // everything held is playing
        m_chunkBytes -= oldest->second.chunk->alen;
        m_mix->FreeChunk(oldest->second.chunk);
        m_chunks.erase(oldest);
    }
}

void MixerAudioBackend::Stop(int voice) {
    // The test for 0 matters because m_musicVoice is 0 when nothing streams.
    if (voice == m_musicVoice && voice != 0) {
        m_mix->HaltMusic();
        m_musicVoice = 0;
        return;
    }
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    m_mix->HaltChannel(ch);
    m_channelVoice[static_cast<size_t>(ch)] = 0;
}

void MixerAudioBackend::Pause(int voice) {
    if (voice == m_musicVoice && voice != 0) return m_mix->PauseMusic();
    if (const int ch = ChannelOf(voice); ch >= 0) m_mix->Pause(ch);
}

void MixerAudioBackend::Resume(int voice) {
    if (voice == m_musicVoice && voice != 0) return m_mix->ResumeMusic();
    if (const int ch = ChannelOf(voice); ch >= 0) m_mix->Resume(ch);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (voice == m_musicVoice && voice != 0) {
        // Scales 0..1 to the library's integer range of 0..128: 0.3 gives 38.4, rounded to 38.
        m_mix->VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        return;
    }
    if (const int ch = ChannelOf(voice); ch >= 0)
        m_mix->Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudioBackend::Finished(int voice) const {
    if (voice == m_musicVoice && voice != 0) return !m_mix->PlayingMusic() && !m_mix->PausedMusic();
    const int ch = ChannelOf(voice);
    // A paused voice is not finished, so it keeps its place until it is resumed or stopped.
    return ch < 0 || (!m_mix->Playing(ch) && !m_mix->Paused(ch));
}

} // namespace eng

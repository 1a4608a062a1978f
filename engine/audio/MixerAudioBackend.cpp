#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {

MixerAudioBackend::MixerAudioBackend(int frequency, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("cannot start audio: ") + SDL_GetError());
        return;
    }
    m_audioStarted = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("cannot open the sound device: ") + Mix_GetError());
        return;
    }
    m_open = true;
    const int n = Mix_AllocateChannels(std::max(1, channels));
    m_channelVoice.assign(static_cast<size_t>(n), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    if (m_open) {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    Mix_Quit();
    if (m_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::ChannelOf(int voice) const {
    for (size_t c = 0; c < m_channelVoice.size(); ++c)
        if (m_channelVoice[c] == voice) return static_cast<int>(c);
    return -1;
}

bool MixerAudioBackend::Start(int voice, const AudioClip& clip, float volume, bool loop) {
    if (!m_open) return false;
    auto it = m_chunks.find(clip.File().string());
    if (it == m_chunks.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(clip.File().c_str());
        if (!chunk) Log::Error("cannot decode " + clip.File().string() + ": " + Mix_GetError());
        it = m_chunks.emplace(clip.File().string(), chunk).first;
    }
    if (!it->second) return false;
    const int ch = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (ch < 0) {
        Log::Warning("no free sound channel for " + clip.Name());
        return false;
    }
    if (static_cast<size_t>(ch) >= m_channelVoice.size()) m_channelVoice.resize(static_cast<size_t>(ch) + 1, 0);
    m_channelVoice[static_cast<size_t>(ch)] = voice;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return true;
}

void MixerAudioBackend::Stop(int voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    m_channelVoice[static_cast<size_t>(ch)] = 0;
}

void MixerAudioBackend::Pause(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void MixerAudioBackend::Resume(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (const int ch = ChannelOf(voice); ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudioBackend::Finished(int voice) const {
    const int ch = ChannelOf(voice);
    return ch < 0 || (!Mix_Playing(ch) && !Mix_Paused(ch));
}

} // namespace eng

#pragma once
#include <memory>

#include <SDL2/SDL_mixer.h>

// The SDL2_mixer functions the mixer backend calls, each named without its Mix_ prefix. Loading a clip
// and playing it go through Mix_LoadWAV_RW and Mix_PlayChannelTimed: some versions of the library have
// Mix_LoadWAV and Mix_PlayChannel only as macros over those two. Mix_GetError is SDL_GetError.
// clang-format off
#define LH_MIXER_FUNCTIONS(X)                                                                           \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadWAV_RW) X(FreeChunk)          \
    X(PlayChannelTimed) X(HaltChannel) X(Pause) X(Resume) X(Paused) X(Playing) X(Volume) X(GetChunk)   \
    X(LoadMUS) X(FreeMusic) X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(PlayingMusic)     \
    X(PausedMusic) X(VolumeMusic)
// clang-format on

namespace eng {

/// The SDL2_mixer functions MixerAudioBackend calls, as a table: `mix.HaltChannel(-1)` for
/// Mix_HaltChannel(-1). On the desktop Linux build SDL2_mixer is not linked but opened (dlopen) when the
/// sound device is, which keeps it and its decoders' libraries (FluidSynth, GLib, JACK, ...) out of the
/// start-up of headless runs and tests, which never open it. Where it is linked (the browser, Android)
/// the table holds the linked functions, so the backend has one code path.
struct MixerLibrary {
#define LH_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    LH_MIXER_FUNCTIONS(LH_MIXER_MEMBER)
#undef LH_MIXER_MEMBER

    /// The library opened at run time.
    static constexpr const char* kFile = "libSDL2_mixer-2.0.so.0";
    /// True where SDL2_mixer is opened at run time; false where it is linked.
    static const bool kOpenedAtRunTime;

    /// The process's SDL2_mixer, opened at the first call (safe from any thread, opened once) and kept
    /// for the rest of the process. Null when it cannot be opened or lacks a function: logged once,
    /// naming the library and the function.
    static const MixerLibrary* Shared();
    /// Opens `file` and takes every function from it: null when it cannot (logged as Shared says).
    /// Where SDL2_mixer is linked, `file` is not read and the table holds the linked functions.
    static std::unique_ptr<const MixerLibrary> Open(const char* file);
};

} // namespace eng

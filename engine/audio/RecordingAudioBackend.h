#pragma once
#include "engine/audio/AudioBackend.h"

namespace eng {

/// The backend of tests and headless runs: no device is opened; a voice lasts exactly its clip's
/// length on game time (for ever when looping). What was played is in the AudioSystem's log.
class RecordingAudioBackend : public AudioBackend {
public:
    bool Start(int, const AudioClip&, float, bool) override { return true; }
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetVolume(int, float) override {}
    bool EndsOnClock() const override { return true; }
    const char* Name() const override { return "recording"; }
};

} // namespace eng

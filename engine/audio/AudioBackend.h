#pragma once

namespace eng {

class AudioClip;

/// Where the audio system's voices sound. The system keeps each voice's clock and log; a backend only
/// starts, stops, pauses and sets the volume of voices (ids chosen by the system, never reused).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts clip on a new voice at volume 0..1, looping or once. False when it cannot sound.
    virtual bool Start(int voice, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    /// Volume 0..1 (master volume already applied).
    virtual void SetVolume(int voice, float volume) = 0;
    /// True when a once-only voice is over by the system's clock (the clip's length on game time);
    /// false when the device decides, through Finished.
    virtual bool EndsOnClock() const = 0;
    /// The device has finished the voice on its own (backends that do not end on the clock).
    virtual bool Finished(int /*voice*/) const { return false; }
    /// A short name for logs ("recording", "mixer").
    virtual const char* Name() const = 0;
};

} // namespace eng

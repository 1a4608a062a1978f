#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace eng {

class AudioClip;
class AudioSource;
class World;

/// Which backend the audio system sounds through.
enum class AudioBackendKind {
    Recording, ///< no device; voices last their clip's length on game time (tests, --headless)
    Mixer,     ///< the sound device through SDL2_mixer
};

/// How the audio system starts.
struct AudioConfig {
    /// Default Recording, so a world that never installs an audio system opens no device.
    AudioBackendKind backend = AudioBackendKind::Recording;
    /// Mixer only: output rate in Hz and number of mixing channels (voices sounding at once).
    int frequency = 44100;
    int channels = 32;
};

/// One entry of the audio log.
struct AudioEvent {
    /// "play", "stop", "pause", "resume", "volume", "end" (a once-only voice ran out) or "master".
    std::string action;
    /// The clip's name ("按钮"); empty for "master".
    std::string clip;
    /// Name of the object whose AudioSource it is; empty for sounds played without a source.
    std::string source;
    /// The world's unscaled time in seconds.
    double time = 0;
    /// The voice's volume 0..1 (mute counts as 0), or the master volume for "master".
    float volume = 1;
    bool loop = false;
    /// The clip's resource path ("Audio/Effect/按钮"), which tells clips of one name in two folders apart;
    /// empty for "master".
    std::string path;
};

/// Plays clips on voices and keeps the log of everything it was asked to do (for tests and the state
/// dump, with either backend). A voice's position advances on the world's unscaled frame time at the
/// start of each frame, so with the recording backend a once-only voice is playing for exactly its
/// clip's length of game time, and a looping one until stopped. Sources' volume and mute are followed
/// every frame. Install a configured one with world.InstallSys(std::make_unique<AudioSystem>(config));
/// World::Sys<AudioSystem>() makes a recording one.
class AudioSystem : public System {
public:
    explicit AudioSystem(AudioConfig config = {});
    ~AudioSystem() override;

    /// Starts clip at volume (0..1), optionally looping, for source (may be null). Returns the voice
    /// id (> 0), or 0 when it could not start (logged).
    int Play(const AudioClip& clip, float volume, bool loop, AudioSource* source = nullptr);
    void Stop(int voice);
    void Pause(int voice);
    void Resume(int voice);
    /// The voice's own volume 0..1 (before the master volume).
    void SetVolume(int voice, float volume);
    /// True while the voice sounds: started, not stopped, not paused, not run out.
    bool IsPlaying(int voice) const;
    bool IsPaused(int voice) const;
    /// Seconds into the clip (wrapping when looping); 0 for an unknown voice.
    double Position(int voice) const;
    /// Stops every voice.
    void StopAll();
    /// Multiplies every voice's volume; default 1. Logged as "master".
    void SetMasterVolume(float volume);
    float MasterVolume() const { return m_master; }

    /// Everything played, stopped, paused, resumed or changed in volume, in order.
    const std::vector<AudioEvent>& Events() const { return m_events; }
    /// The log as a JSON array of {"action", "clip", "source", "time", "volume", "loop"}.
    nlohmann::json EventsJson() const;
    void ClearEvents() { m_events.clear(); }
    /// Voices sounding or paused now.
    int ActiveVoices() const { return static_cast<int>(m_voices.size()); }
    /// "recording" or "mixer" (a failed device falls back to recording).
    const char* BackendName() const { return m_backend->Name(); }

    void OnInput(World& world) override;
    void OnAnimate(World& world, float dt) override;

private:
    struct Voice {
        int id;
        std::shared_ptr<const AudioClip> clip;
        Ref<AudioSource> source;
        std::string sourceName;
        float volume; // the voice's own volume, mute applied
        bool loop;
        bool paused = false;
        double position = 0;
    };
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    void Record(const char* action, const Voice& v);
    double Now() const;

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Voice> m_voices;
    std::vector<AudioEvent> m_events;
    int m_nextVoice = 1;
    float m_master = 1;
    World* m_world = nullptr; // the world that owns this system (seen at the first frame)
};

} // namespace eng

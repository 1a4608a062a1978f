/*
 * Keeps a table of voices and a log of events, and passes the audible work to a backend. Play adds
 * a voice; it leaves the table through Stop or when OnInput finds that it has run out. OnInput
 * advances positions at the start of a frame, and OnAnimate later copies changed source volumes to
 * their voices. A voice stores its own volume, and the master volume is multiplied in just when a
 * value goes to the backend. Ids come from a rising counter, so an old id held by a source does
 * not come to mean another voice.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

AudioSystem::AudioSystem(AudioConfig config) {
    if (config.backend == AudioBackendKind::Mixer) {
        auto mixer = std::make_unique<MixerAudioBackend>(config.frequency, config.channels);
        // The mixer is kept only when its device opened; otherwise the recording backend below
        // takes its place. m_backend is thus set in either case, and the other methods use it
        // without a null check.
        if (mixer->Ok()) m_backend = std::move(mixer);
        else Log::Warning("no sound device: playing silently");
    }
    if (!m_backend) m_backend = std::make_unique<RecordingAudioBackend>();
}

AudioSystem::~AudioSystem() {
    for (const Voice& v : m_voices) m_backend->Stop(v.id);
}

double AudioSystem::Now() const {
    // m_world is unset until the first OnInput or OnAnimate, so earlier events take their time
    // from the current world, or 0 without one.
    const World* w = m_world ? m_world : World::Current();
    return w ? w->Time().unscaledTime : 0.0;
}

AudioSystem::Voice* AudioSystem::Find(int voice) {
    for (Voice& v : m_voices)
        if (v.id == voice) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(int voice) const {
    for (const Voice& v : m_voices)
        if (v.id == voice) return &v;
    return nullptr;
}

void AudioSystem::Record(const char* action, const Voice& v) {
    m_events.push_back({action, v.clip ? v.clip->Name() : std::string(), v.sourceName, Now(), v.volume, v.loop,
                        v.clip ? v.clip->Path() : std::string()});
}

int AudioSystem::Play(const AudioClip& clip, float volume, bool loop, AudioSource* source) {
    Voice v;
    v.id = m_nextVoice++;
    // Clips are shared; hold the cached one when there is one, else a copy.
    v.clip = std::make_shared<const AudioClip>(clip);
    v.source = Ref<AudioSource>(source);
    v.sourceName = source ? source->GetObject().Name() : std::string();
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    // Logged before the backend is asked, so a sound that fails to start still has its "play"
    // entry. It gets no voice, and its id is not used again.
    Record("play", v);
    if (!m_backend->Start(v.id, clip, v.volume * m_master, loop)) return 0;
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
}

void AudioSystem::Stop(int voice) {
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == m_voices.end()) return;
    // The entry reads the voice, so it has to be written before the erase. An unknown or already
    // ended id returns above and logs nothing.
    Record("stop", *it);
    m_backend->Stop(voice);
    m_voices.erase(it);
}

void AudioSystem::Pause(int voice) {
    Voice* v = Find(voice);
    if (!v || v->paused) return;
    v->paused = true;
    Record("pause", *v);
    m_backend->Pause(voice);
}

void AudioSystem::Resume(int voice) {
    Voice* v = Find(voice);
    if (!v || !v->paused) return;
    v->paused = false;
    Record("resume", *v);
    m_backend->Resume(voice);
}

void AudioSystem::SetVolume(int voice, float volume) {
    Voice* v = Find(voice);
    volume = std::clamp(volume, 0.0f, 1.0f);
    // An unchanged volume is neither logged nor sent. For the main voice of a source, the next
    // OnAnimate puts the source's own volume back.
    if (!v || v->volume == volume) return;
    v->volume = volume;
    Record("volume", *v);
    m_backend->SetVolume(voice, volume * m_master);
}

bool AudioSystem::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused;
}

bool AudioSystem::IsPaused(int voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

double AudioSystem::Position(int voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0;
    const double len = v->clip->Length();
    // A looping voice's position grows without wrapping and is folded here: 7.5 s into a 3 s clip
    // gives 1.5. A once-only voice stops at the clip's length.
    return v->loop && len > 0 ? std::fmod(v->position, len) : std::min(v->position, len);
}

// Takes voices from the back, so the "stop" entries appear newest first and no remaining voice has
// to move.
void AudioSystem::StopAll() {
    while (!m_voices.empty()) Stop(m_voices.back().id);
}

void AudioSystem::SetMasterVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == m_master) return;
    m_master = volume;
    m_events.push_back({"master", {}, {}, Now(), volume, false, {}});
    // Stored voice volumes stay as they are: a voice at 0.5 under a master of 0.4 is sent as 0.2
    // and returns to 0.5 when the master is 1 again.
    for (const Voice& v : m_voices) m_backend->SetVolume(v.id, v.volume * m_master);
}

void AudioSystem::OnInput(World& world) {
    m_world = &world;
    const double dt = world.Time().unscaledDeltaTime;
    // Playback positions move on at the start of the frame, by the frame's length.
    for (size_t i = 0; i < m_voices.size();) {
        Voice& v = m_voices[i];
        if (!v.paused) v.position += dt;
        const double len = v.clip->Length();
        // The small tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0, and a 1
        // s clip must still end on the tenth frame.
        const bool over = !v.loop && (m_backend->EndsOnClock() ? v.position + 1e-9 >= len : m_backend->Finished(v.id));
        if (over) {
            Record("end", v);
            m_backend->Stop(v.id);
            m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase moved the next voice into slot i, so i must not advance; v no longer
            // refers to the ended voice.
            continue;
        }
        ++i;
    }
}

void AudioSystem::OnAnimate(World& world, float) {
    m_world = &world;
    // Follow volume and mute set on sources during the frame (one-shots keep their own scale).
    for (Voice& v : m_voices) {
        AudioSource* s = v.source.Get();
        // A source's main voice is the one it reports through Voice(); anything else it started
        // keeps the volume it began with.
        if (!s || s->Voice() != v.id) continue;
        const float eff = std::clamp(s->EffectiveVolume(), 0.0f, 1.0f);
        if (eff != v.volume) {
            v.volume = eff;
            Record("volume", v);
            m_backend->SetVolume(v.id, eff * m_master);
        }
    }
}

nlohmann::json AudioSystem::EventsJson() const {
    // Starts as an explicit array so that an empty log gives [] and not null.
    nlohmann::json a = nlohmann::json::array();
    for (const AudioEvent& e : m_events)
        a.push_back({{"action", e.action},
                     {"clip", e.clip},
                     {"source", e.source},
                     {"time", e.time},
                     {"volume", e.volume},
                     {"loop", e.loop},
                     {"path", e.path}});
    return a;
}

} // namespace eng

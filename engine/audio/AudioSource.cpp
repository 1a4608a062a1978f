/*
 * Turns the fields of a component into calls on the world's AudioSystem, which owns the sounding
 * voices, while the source keeps just their integer ids: one for its own clip and a list for
 * one-shots. Play resolves the clip by path, replaces the main voice and passes itself along, so
 * that the system can read volume and mute back in OnAnimate. Disabling goes through Stop, which
 * ends both kinds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER(AudioSource);

void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    b.Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);
}

AudioSystem& AudioSource::System() const { return GetWorld().Sys<AudioSystem>(); }

std::shared_ptr<const AudioClip> AudioSource::GetClip() {
    // A failed load is remembered too: null stays the answer until clip names another path.
    if (!m_clipResolved || m_clipPath != clip) {
        m_clipResolved = true;
        m_clipPath = clip;
        m_clip = clip.empty() ? nullptr : AudioClip::Load(clip);
    }
    return m_clip;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
    // With m_clipPath equal to clip, GetClip returns this very object instead of loading by path,
    // until clip is changed.
    m_clip = std::move(c);
    clip = m_clip ? m_clip->Path() : std::string();
    m_clipPath = clip;
    m_clipResolved = true;
}

void AudioSource::Play() {
    auto c = GetClip();
    AudioSystem& sys = System();
    // The old voice ends even when the new clip is missing; one-shots go on.
    if (m_voice) sys.Stop(m_voice);
    m_voice = 0;
    if (!c) {
        Log::Warning("AudioSource on " + GetObject().Name() + ": no clip " + (clip.empty() ? "set" : clip));
        return;
    }
    m_voice = sys.Play(*c, EffectiveVolume(), loop, this);
}

void AudioSource::Stop() {
    AudioSystem* sys = GetWorld().FindSys<AudioSystem>();
    if (!sys) return;
    if (m_voice) sys->Stop(m_voice);
    for (int v : m_oneShots) sys->Stop(v);
    m_voice = 0;
    m_oneShots.clear();
}

void AudioSource::Pause() {
    if (AudioSystem* sys = GetWorld().FindSys<AudioSystem>(); sys && m_voice) sys->Pause(m_voice);
}

void AudioSource::UnPause() {
    if (AudioSystem* sys = GetWorld().FindSys<AudioSystem>(); sys && m_voice) sys->Resume(m_voice);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* sys = GetWorld().FindSys<AudioSystem>();
    // m_voice keeps its id after the clip runs out; the system has dropped that voice by then and
    // answers false.
    return sys && m_voice && sys->IsPlaying(m_voice);
}

float AudioSource::Time() const {
    const AudioSystem* sys = GetWorld().FindSys<AudioSystem>();
    return sys && m_voice ? static_cast<float>(sys->Position(m_voice)) : 0.0f;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on " + GetObject().Name() + ": PlayOneShot without a clip");
        return;
    }
    AudioSystem& sys = System();
    // Ended ids are dropped here so the list does not grow with each shot; paused ones stay so
    // that Stop still reaches them.
    std::erase_if(m_oneShots, [&](int v) { return !sys.IsPlaying(v) && !sys.IsPaused(v); });
    if (int v = sys.Play(*oneShot, EffectiveVolume() * volumeScale, false, this)) m_oneShots.push_back(v);
}

void AudioSource::EngineEnable() {
    // A source added by code gets its clip after it is enabled; only a source with a clip plays on awake.
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::EngineDisable() { Stop(); }

} // namespace eng

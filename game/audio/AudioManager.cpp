/*
 * Plays music, effects and voices by name and keeps a saved volume for each of these three kinds.
 * A request first goes through Clip, which loads or reuses the clip; music then plays on the
 * single object in objBGM, while effects and voices go to PlayPooled, which takes an inactive
 * player or makes one. The saved volume is read at every play, so the mute and recover methods
 * change the existing players and the store together. Awake derives the mute flags from that
 * store. One-shot players go back to their pool through Release, looping ones when they are
 * stopped.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

ENG_REGISTER(AudioManager);

namespace {
// These keys name the saved volumes. After a rename Awake finds no value under the new key and
// stores the default, so a mute saved under the old key is lost.
constexpr const char* kBGMKey = "BGMVolume";
constexpr const char* kEffectKey = "EffectVolume";
constexpr const char* kVoiceKey = "VoiceVolume";
eng::KeyValueStore& Store() { return eng::KeyValueStore::Main(); }
} // namespace

void AudioManager::AudioData::Reflect(eng::FieldList<AudioData>& l) {
    l.Field("obj", &AudioData::obj).Field("audio", &AudioData::audio);
}

void AudioManager::Reflect(eng::TypeBuilder<AudioManager>& b) {
    b.Field("objBGM", &AudioManager::objBGM)
        .Field("listEffectPool", &AudioManager::listEffectPool)
        .Field("listVoicePool", &AudioManager::listVoicePool)
        .Field("muteBGM", &AudioManager::muteBGM)
        .Field("muteEffect", &AudioManager::muteEffect)
        .Field("muteVoice", &AudioManager::muteVoice)
        .Field("muteVoiceForever", &AudioManager::muteVoiceForever)
        .Field("defaultBGMVolume", &AudioManager::defaultBGMVolume)
        .Field("defaultEffectVolume", &AudioManager::defaultEffectVolume)
        .Field("defaultVoiceVolume", &AudioManager::defaultVoiceVolume)
        .Op("MuteBGM", &AudioManager::MuteBGM)
        .Op("RecoverBGM", &AudioManager::RecoverBGM)
        .Op("MuteEffect", &AudioManager::MuteEffect)
        .Op("RecoverEffect", &AudioManager::RecoverEffect)
        .Op("MuteVoice", &AudioManager::MuteVoice)
        .Op("RecoverVoice", &AudioManager::RecoverVoice)
        .Op("OnClickBGM", &AudioManager::OnClickBGM)
        .Op("OnClickEffect", &AudioManager::OnClickEffect)
        .Op("OnClickVoice", &AudioManager::OnClickVoice)
        .Op("StopAllEffectAndVoice", &AudioManager::StopAllEffectAndVoice);
}

void AudioManager::Awake() {
    // A false result ends Awake here, before the store or the mute flags are touched.
    if (!ApplyPersistentRule()) return;
    // Each row ties a key to its default and to the flag it drives, so one loop serves all three
    // kinds.
    struct Kind {
        const char* key;
        float def;
        bool* mute;
    } kinds[] = {{kBGMKey, defaultBGMVolume, &muteBGM},
                 {kEffectKey, defaultEffectVolume, &muteEffect},
                 {kVoiceKey, defaultVoiceVolume, &muteVoice}};
    for (const auto& k : kinds) {
        // The default is stored before the flag is worked out, so a first run compares the default
        // with itself and starts unmuted. After MuteBGM the store holds 0; with a default of 0.4
        // the next run finds 0 != 0.4 and sets muteBGM.
        if (!Store().HasKey(k.key)) Store().SetFloat(k.key, k.def);
        *k.mute = Store().GetFloat(k.key) != k.def;
    }
    // Runs after the loop, which would otherwise overwrite muteVoice with the state read from the
    // store.
    if (muteVoiceForever) MuteVoice();
}

// The cache looks up the bare name without its folder, so a clip name has to be unique across
// music, effects and voices. A failed load is not cached: it is logged and tried again on the next
// request.
std::shared_ptr<const eng::AudioClip> AudioManager::Clip(const std::string& folder, const std::string& name) {
    auto it = dicAudio.find(name);
    if (it != dicAudio.end()) return it->second;
    auto clip = eng::AudioClip::Load(folder + name);
    if (!clip) {
        eng::Log::Info("找不到音频文件" + name);
        return nullptr;
    }
    dicAudio[name] = clip;
    return clip;
}

eng::AudioSource* AudioManager::PlayBGM(const std::string& bgmName) {
    auto clip = Clip("Audio/BGM/", bgmName);
    if (!clip) return nullptr;
    // The music object is made once and kept; later tracks only change its name and clip, so a new
    // track replaces the one playing.
    if (!objBGM) {
        eng::Object& o = GetWorld().CreateObject(bgmName);
        auto* src = o.AddComponent<eng::AudioSource>();
        src->playOnAwake = false;
        objBGM = &o;
    }
    objBGM->SetName(bgmName);
    auto* src = objBGM->GetComponent<eng::AudioSource>();
    src->SetClip(clip);
    src->loop = true;
    src->playOnAwake = false;
    // Reading the store rather than the default keeps music silent when it is started while muted,
    // since MuteBGM has saved 0.
    src->volume = Store().GetFloat(kBGMKey, defaultBGMVolume);
    src->Play();
    GetWorld().MarkPersistent(*objBGM);
    eng::Log::Info(clip->Name());
    return src;
}

// An inactive object marks a free player. The first free one is taken, and the pool grows only
// when there is none: with two players busy, a third sound adds a third entry, which later sounds
// can reuse. Entries whose object or source is gone are passed over.
eng::AudioSource* AudioManager::PlayPooled(std::vector<AudioData>& pool, const std::shared_ptr<const eng::AudioClip>& clip,
                                           const std::string& name, float volume, bool loop) {
    AudioData* entry = nullptr;
    for (auto& d : pool)
        if (d.obj && d.audio && !d.obj->ActiveSelf()) {
            entry = &d;
            break;
        }
    if (entry) {
        entry->obj->SetActive(true);
        entry->obj->SetName(name);
    } else {
        eng::Object& o = GetWorld().CreateObject(name);
        auto* src = o.AddComponent<eng::AudioSource>();
        src->playOnAwake = false;
        GetWorld().MarkPersistent(o);
        pool.push_back({eng::Ref<eng::Object>(&o), eng::Ref<eng::AudioSource>(src)});
        // The pointer is taken after push_back, because growing the vector may move its elements.
        entry = &pool.back();
    }
    eng::AudioSource* src = entry->audio.Get();
    src->SetClip(clip);
    src->playOnAwake = false;
    // Volume, clip and loop are set on every play, since a reused player still carries the values
    // of its last sound.
    src->volume = volume;
    src->loop = loop;
    src->Play();
    // A one-shot sound frees its player after the clip's length. A loop has no end to wait for and
    // stays busy until StopEffect or StopAllEffectAndVoice deactivates it.
    if (!loop) StartSequence(Release(entry->obj, static_cast<float>(clip->Length())));
    return src;
}

// Takes the reference by value because the coroutine outlives the call that started it, and tests
// it again after the wait, since the object may have gone in the meantime.
eng::Sequence AudioManager::Release(eng::Ref<eng::Object> obj, float seconds) {
    co_await eng::Wait{seconds};
    if (obj) obj->SetActive(false);
}

eng::AudioSource* AudioManager::PlayEffect(const std::string& effectName, bool loop) {
    if (effectName.empty()) return nullptr;
    auto clip = Clip("Audio/Effect/", effectName);
    if (!clip) return nullptr;
    eng::Log::Info(effectName);
    // A muted effect is still played, at volume 0, and occupies a pool player like an audible one.
    return PlayPooled(listEffectPool, clip, effectName, Store().GetFloat(kEffectKey, defaultEffectVolume), loop);
}

eng::AudioSource* AudioManager::PlayVoice(const std::string& voiceName) {
    auto clip = Clip("Audio/Voice/", voiceName);
    if (!clip) return nullptr;
    eng::Log::Info(voiceName);
    return PlayPooled(listVoicePool, clip, voiceName, Store().GetFloat(kVoiceKey, defaultVoiceVolume), false);
}

bool AudioManager::StopEffect(const std::string& effectName) {
    for (auto& d : listEffectPool) {
        if (d.obj && d.obj->Name() == effectName) {
            if (d.audio) d.audio->Stop();
            // Deactivating the object is what hands the player back to the pool; stopping the
            // source alone would leave it counted as busy.
            d.obj->SetActive(false);
            return true;
        }
    }
    return false;
}

void AudioManager::StopAllEffectAndVoice() {
    for (auto* pool : {&listEffectPool, &listVoicePool})
        for (auto& d : *pool) {
            if (d.audio) d.audio->Stop();
            if (d.obj) d.obj->SetActive(false);
        }
}

// Covers idle players too, which does no harm because PlayPooled sets the volume again before each
// sound.
void AudioManager::SetPoolVolume(std::vector<AudioData>& pool, float volume) {
    for (auto& d : pool)
        if (d.audio) d.audio->volume = volume;
}

// The source keeps running at volume 0, so RecoverBGM brings the music back at the point it has
// reached by then, not from its start. Saving 0 carries the mute over to later tracks and the next
// run.
void AudioManager::MuteBGM() {
    if (muteBGM) return;
    muteBGM = true;
    if (objBGM)
        if (auto* s = objBGM->GetComponent<eng::AudioSource>()) s->volume = 0;
    Store().SetFloat(kBGMKey, 0);
}

// Returns to the default volume, not to an earlier one: the store holds 0 while muted, so no other
// level is remembered.
void AudioManager::RecoverBGM() {
    muteBGM = false;
    if (objBGM)
        if (auto* s = objBGM->GetComponent<eng::AudioSource>()) s->volume = defaultBGMVolume;
    Store().SetFloat(kBGMKey, defaultBGMVolume);
}

void AudioManager::MuteEffect() {
    if (muteEffect) return;
    muteEffect = true;
    SetPoolVolume(listEffectPool, 0);
    Store().SetFloat(kEffectKey, 0);
}

void AudioManager::RecoverEffect() {
    muteEffect = false;
    SetPoolVolume(listEffectPool, defaultEffectVolume);
    Store().SetFloat(kEffectKey, defaultEffectVolume);
}

void AudioManager::MuteVoice() {
    if (muteVoice) return;
    muteVoice = true;
    SetPoolVolume(listVoicePool, 0);
    Store().SetFloat(kVoiceKey, 0);
}

void AudioManager::RecoverVoice() {
    muteVoice = false;
    SetPoolVolume(listVoicePool, defaultVoiceVolume);
    Store().SetFloat(kVoiceKey, defaultVoiceVolume);
}

void AudioManager::OnClickBGM() { muteBGM ? RecoverBGM() : MuteBGM(); }
void AudioManager::OnClickEffect() { muteEffect ? RecoverEffect() : MuteEffect(); }
void AudioManager::OnClickVoice() {
    muteVoice ? RecoverVoice() : MuteVoice();
    // With muteVoiceForever set, a click on muted voices runs RecoverVoice, which clears
    // muteVoice, and this call then mutes them again. If the click has just muted them, MuteVoice
    // returns at once.
    if (muteVoiceForever) MuteVoice();
}

/*
 * Registers the component and PlaySound as a named operation, then looks up the AudioSource anew
 * at each press, so one added or removed later is respected.
 */
#include "engine/audio/PlaySoundOnClick.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

ENG_REGISTER(PlaySoundOnClick);

void PlaySoundOnClick::Reflect(TypeBuilder<PlaySoundOnClick>& b) { b.Op("PlaySound", &PlaySoundOnClick::PlaySound); }

void PlaySoundOnClick::PlaySound() {
    if (AudioSource* s = GetObject().GetComponent<AudioSource>()) s->Play();
    else Log::Warning("PlaySoundOnClick on " + GetObject().Name() + ": no AudioSource");
}

} // namespace eng

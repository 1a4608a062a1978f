#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

/// Plays the AudioSource on its object when the object is pressed: the pointer going down on its
/// collider (world objects) or a click on its UI graphic.
class PlaySoundOnClick : public Component {
    ENG_COMPONENT(PlaySoundOnClick)
    static void Reflect(TypeBuilder<PlaySoundOnClick>& b);

    /// Plays the object's AudioSource from its start; logged when the object has none.
    void PlaySound();
    void OnMouseDown() override { PlaySound(); }
    void OnPointerClick(const PointerEventData&) override { PlaySound(); }
};

} // namespace eng

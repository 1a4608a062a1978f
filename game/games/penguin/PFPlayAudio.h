#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

/// The impact sound of a penguin-level object: played when it strikes anything but a shape, at most
/// once per clip length + Time. On a shape, AudioName also names its kind for the first introduction.
class PFPlayAudio : public eng::Component {
    ENG_COMPONENT(PFPlayAudio)
    std::string AudioName;
    /// Extra quiet seconds after the sound.
    float Time = 0;
    bool _isAudio = false;

    static void Reflect(eng::TypeBuilder<PFPlayAudio>& b);
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    /// Introduces the shape's kind the first time it is ever handed out.
    void SetNewTips();

private:
    eng::Sequence QuietTime(float seconds);
};

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// The basket's rim: a ball that touches it switches off the basket's clean-shot triggers (a ball
/// that has hit the rim cannot make a clean shot), and the first touch plays the rim sound.
class CheckCleanShot : public eng::Component {
    ENG_COMPONENT(CheckCleanShot)
    /// The object carrying the basket's clean-shot triggers.
    eng::Ref<eng::Object> _cleanShotGo;
    /// The rim sound has been played.
    bool _isPlayAE = false;

    static void Reflect(eng::TypeBuilder<CheckCleanShot>& b);
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};

#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// Asks the ad gating for an ad at a break, delay seconds of game time after it starts: the ad-break
/// demo scene's stand-in for a level that ends.
class AdBreakTrigger : public eng::Component {
    ENG_COMPONENT(AdBreakTrigger)
    /// Scaled seconds from the first frame to the break; default 0.5.
    float delay = 0.5f;

    static void Reflect(eng::TypeBuilder<AdBreakTrigger>& b) { b.Field("delay", &AdBreakTrigger::delay); }
    void Start() override;

private:
    eng::Sequence Break();
};

#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// A cloud that drifts across the sky to x = -13, comes back in at x = 12 at a new height and speed,
/// and starts over after a pause.
class CloudMove : public eng::Component {
    ENG_COMPONENT(CloudMove)
    /// Seconds of rest before each crossing.
    float DelayTime = 0;
    /// Seconds of the first crossing (later ones take 18 to 29 seconds).
    float Duration = 20;

    static void Reflect(eng::TypeBuilder<CloudMove>& b);
    void Start() override;

private:
    void WaitAndCross();
    void Cross();
};

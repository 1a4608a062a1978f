#pragma once
#include "engine/core/TypeRegistry.h"

/// The rating request on a canvas of its own: shows itself (spoken line, panel and mask) as soon as it is
/// made, asks for five stars, and removes its canvas after either answer.
class RateUsCanvas : public eng::Component {
    ENG_COMPONENT(RateUsCanvas)
    eng::Ref<eng::Object> _goMask;
    eng::Ref<eng::Object> _goRateUsPannel;

    /// The canvas's reference resolution in portrait (landscape uses 1920 x 1080).
    static constexpr float kPortraitWidth = 1080, kPortraitHeight = 1920;

    static void Reflect(eng::TypeBuilder<RateUsCanvas>& b);
    void Start() override;
    /// Speaks the request and shows the panel and the mask.
    void Show();
    /// This app's store page ("RateMe"), then the canvas goes.
    void Like();
    /// The canvas goes.
    void DontLike();

private:
    void RemoveCanvas();
};

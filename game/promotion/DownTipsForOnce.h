#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

/// The one-time tip shown before the first app opened from the more-games panel: it speaks, points,
/// and closes at the first press or after 4 seconds, whichever comes first, opening the app's store
/// page once either way.
class DownTipsForOnce : public eng::Component {
    ENG_COMPONENT(DownTipsForOnce)
    /// The pointing finger.
    eng::Ref<eng::Image> _imageFinger;
    /// The app to open when the tip closes.
    std::string packageName;

    static constexpr float kCloseAfter = 4;

    static void Reflect(eng::TypeBuilder<DownTipsForOnce>& b);
    void Start() override;
    void Update() override;
    /// Hides the tip and opens packageName's store page; nothing when the tip is already closed.
    void InActiveMe();
};

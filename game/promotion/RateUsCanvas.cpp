/*
 * Presents the rating request and takes it down again. Start fits the enclosing canvas to the
 * screen's orientation and calls Show; Like and DontLike are the two answers, and both end in
 * RemoveCanvas. The component sits under the canvas it removes, so it goes together with it.
 */
#include "game/promotion/RateUsCanvas.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"

ENG_REGISTER(RateUsCanvas);

void RateUsCanvas::Reflect(eng::TypeBuilder<RateUsCanvas>& b) {
    b.Field("_goMask", &RateUsCanvas::_goMask)
        .Field("_goRateUsPannel", &RateUsCanvas::_goRateUsPannel)
        .Op("Show", &RateUsCanvas::Show)
        .Op("Like", &RateUsCanvas::Like)
        .Op("DontLike", &RateUsCanvas::DontLike);
}

void RateUsCanvas::Start() {
    // The orientation is read once here, so a later rotation does not change the reference
    // resolution.
    if (auto* canvas = GetObject().GetComponentInParent<eng::Canvas>())
        canvas->SetReferenceResolution(eng::Screen::IsPortrait() ? eng::Vec2{kPortraitWidth, kPortraitHeight}
                                                                 : eng::Canvas::kLandscapeReference);
    Show();
}

void RateUsCanvas::Show() {
    const std::string line = "可以给我们五个星星支持吗";
    if (VoiceManager* voices = VoiceManager::Instance()) voices->PlayVoices(std::vector<std::string>{line});
    else AudioManager::Instance()->PlayVoice(line);
    if (_goRateUsPannel) _goRateUsPannel->SetActive(true);
    if (_goMask) _goMask->SetActive(true);
    eng::Log::Warning("RateUsCanvas-》Show");
}

void RateUsCanvas::Like() {
    // The store request goes out first; the canvas is then removed without waiting for any result.
    eng::ActivityBridge::Current().Call("RateMe");
    RemoveCanvas();
}

void RateUsCanvas::DontLike() { RemoveCanvas(); }

void RateUsCanvas::RemoveCanvas() {
    auto* canvas = GetObject().GetComponentInParent<eng::Canvas>();
    // Destroying the canvas object takes everything under it along, the mask included if it lies
    // there. Without an enclosing canvas only this object goes.
    GetWorld().Destroy(canvas ? canvas->GetObject() : GetObject());
}

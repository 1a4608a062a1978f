#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/ActivityBridge.h"

namespace eng {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace eng

/// The desktop's stand-in for the phone's native ads: a small card at the bottom centre (between a
/// celebration's two figures, clear of the bottom 100 px) that promotes one of this app's own games in
/// the run's language, marked "广告 Ad", shown for five seconds (real time) and closed by a tap on it or
/// on its close button (a 200 px touch area). It never opens anything. It lives on a persistent object of
/// its own, made on the first call, and answers the activity's "LoadMyNativeAd" (choose the next game
/// and build the card), "ShowMyNativeAd" and "HideAllAds".
class DesktopNativeAdCard : public eng::Component {
    ENG_COMPONENT(DesktopNativeAdCard)
    /// One of the app's own games.
    struct PromotedGame {
        const char* title; // Chinese
        const char* english;
        const char* icon; // sprite resource path
    };
    /// How long a shown card stays, in unscaled seconds.
    static constexpr float kShowSeconds = 5;
    /// Name of the card's own object.
    static constexpr const char* kObjectName = "DesktopNativeAd";

    /// Adds the three ad handlers to the activity when it is the desktop one (once per activity).
    static void RegisterHandlers(eng::ActivityBridge& activity);
    /// The card of the current world, made on first use; nullptr when there is no world.
    static DesktopNativeAdCard* Current();

    /// Chooses the next game in turn and builds the card for it (hidden).
    void Prepare();
    /// Shows the prepared card (preparing one first if needed) for kShowSeconds.
    void Show();
    void Hide();

    bool IsShown() const;
    /// The game the card promotes now; null before the first Prepare.
    const PromotedGame* Promoted() const;
    /// The card's rectangle and its close button (null before the first Prepare).
    eng::RectTransform* CardRect() const;
    eng::Button* CloseButton() const;

    void OnDestroy() override;

private:
    void Build();
    eng::Sequence HideLater();

    eng::Ref<eng::Object> m_card;
    eng::Ref<eng::Image> m_icon;
    eng::Ref<eng::Text> m_title;
    eng::Ref<eng::Text> m_english;
    eng::Ref<eng::Button> m_close;
    int m_next = 0;
    int m_promoted = -1;
    eng::SequenceHandle m_timer;
};

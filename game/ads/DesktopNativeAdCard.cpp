/*
 * Shows a card promoting one of a few games when the desktop activity receives the native ad
 * calls. RegisterHandlers routes three method names to Handle, which gets the card component from
 * Current, creating it if needed. Prepare builds the objects on first use and picks the next game;
 * Show fills in the texts, activates the card and starts a timer. A tap, a hide call or the timer
 * deactivates the card, and its objects are kept for the next time.
 */
#include "game/ads/DesktopNativeAdCard.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/DesktopActivity.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(DesktopNativeAdCard);

namespace {

using eng::Vec2;

// Prepare steps through this table in order and wraps round, so the order here is the order of
// promotion.
constexpr std::array<DesktopNativeAdCard::PromotedGame, 3> kGames{{
    {"投篮游戏", "Basketball", "Sprites/ads/game_basketball"},
    {"药丸快跑", "Pill Runner", "Sprites/ads/game_pill"},
    {"保护企鹅", "Save the Penguin", "Sprites/ads/game_penguin"},
}};

constexpr eng::Color kInk = eng::Color::Hex(0x4A2C2A);
// Above every game canvas.
constexpr int kSortingOrder = 900;
// The card, in reference pixels: at the bottom centre, between the two figures of a celebration and
// clear of the bottom 100 px.
constexpr Vec2 kCardSize{480, 200};
constexpr Vec2 kCardOffset{0, 120};
// The close button: a 200 px touch area around a smaller cross at the card's top right corner.
constexpr Vec2 kCloseTouch{200, 200};
// Centred in the touch area, the cross leaves (200 - 104) / 2 = 48 px of invisible margin on each
// side.
constexpr Vec2 kClosePicture{104, 104};

// Any name other than the two tested hides the card; of the registered names that is HideAllAds.
// The result is an empty string in every case.
std::string Handle(std::string_view method) {
    DesktopNativeAdCard* card = DesktopNativeAdCard::Current();
    if (!card) return {};
    if (method == "LoadMyNativeAd") card->Prepare();
    else if (method == "ShowMyNativeAd") card->Show();
    else card->Hide();
    return {};
}

} // namespace

// Does nothing for a bridge that is not a DesktopActivity.
void DesktopNativeAdCard::RegisterHandlers(eng::ActivityBridge& activity) {
    auto* desktop = dynamic_cast<eng::DesktopActivity*>(&activity);
    if (!desktop) return;
    // One name stands for all three: if it is already there, nothing is added, so a repeated call
    // makes no duplicates.
    for (const auto& h : desktop->handlers)
        if (h.first == "ShowMyNativeAd") return;
    for (const char* method : {"LoadMyNativeAd", "ShowMyNativeAd", "HideAllAds"})
        desktop->handlers.emplace_back(method, [m = std::string(method)](const nlohmann::json&) { return Handle(m); });
}

// Returns nullptr only when there is no current world. An existing component is reused, so the
// rotation and the timer stay in one place.
DesktopNativeAdCard* DesktopNativeAdCard::Current() {
    eng::World* world = eng::World::Current();
    if (!world) return nullptr;
    if (auto* card = world->FindComponent<DesktopNativeAdCard>(true)) return card;
    eng::Object& o = world->CreateObject(kObjectName);
    world->MarkPersistent(o);
    return o.AddComponent<DesktopNativeAdCard>();
}

void DesktopNativeAdCard::Build() {
    eng::Object& root = GetObject();
    auto* canvas = root.AddComponent<eng::Canvas>();
    canvas->sortingOrder = kSortingOrder;

    eng::World& w = GetWorld();
    eng::Object& card = w.CreateObject("Card", &root);
    // Inactive from the start, so the card does not appear before Show, even if Prepare ran long
    // before.
    card.SetActive(false);
    // With anchor and pivot both at the bottom centre, the card covers heights 120 to 320 and
    // reaches 240 to either side of the middle.
    eng::UiBuild::Place(card, {0.5f, 0}, {0.5f, 0}, kCardOffset, kCardSize);
    card.AddComponent<eng::Image>()->sprite = "Sprites/ads/ad_card";
    // A tap anywhere on the card closes it (the whole card is a large target); nothing opens.
    auto* cardButton = card.AddComponent<eng::Button>();
    // Passing this component as owner drops the listener with it, so the captured pointer is not
    // used after destruction.
    cardButton->onClick.AddListener(*this, [this] { Hide(); });

    eng::Object& icon = w.CreateObject("Icon", &card);
    eng::UiBuild::Place(icon, {0, 0.5f}, {0, 0.5f}, {28, 0}, {136, 136});
    m_icon = icon.AddComponent<eng::Image>();
    m_icon->preserveAspect = true;
    m_icon->raycastTarget = false;

    eng::Object& title = w.CreateObject("Title", &card);
    // The icon ends at 28 + 136 = 164, so text from 180 leaves a gap of 16; it ends at 436 of the
    // card's 480.
    eng::UiBuild::Place(title, {0, 0.5f}, {0, 0.5f}, {180, 20}, {256, 72});
    // Both labels start empty because Show writes them in the language of that moment.
    m_title = &eng::UiBuild::Label(title, "", 46, kInk, eng::TextAnchor::MiddleLeft);

    eng::Object& english = w.CreateObject("English", &card);
    eng::UiBuild::Place(english, {0, 0.5f}, {0, 0.5f}, {180, -40}, {256, 52});
    m_english = &eng::UiBuild::Label(english, "", 32, kInk, eng::TextAnchor::MiddleLeft);

    // The ad mark straddles the top edge on the left, where it is seen first.
    eng::Object& mark = w.CreateObject("AdMark", &card);
    // The pivot is at half height and sits 2 below the card's top edge, so the 60 high mark
    // reaches 28 above the edge and 32 below it.
    eng::UiBuild::Place(mark, {0, 1}, {0, 0.5f}, {28, -2}, {160, 60});
    mark.AddComponent<eng::Image>()->sprite = "Sprites/ads/ad_badge";
    mark.GetComponent<eng::Image>()->raycastTarget = false;
    eng::Object& markText = w.CreateObject("Label", &mark);
    auto& markRect = eng::UiBuild::Place(markText, {0, 0}, {0.5f, 0.5f}, {0, 2}, {0, 0});
    // Place pins both anchors to one point; spreading them to the corners makes the label cover
    // the mark, whatever size that is given.
    markRect.SetAnchors({0, 0}, {1, 1});
    eng::UiBuild::Label(markText, "广告 Ad", 32, eng::Color::White(), eng::TextAnchor::MiddleCenter);

    eng::Object& close = w.CreateObject("Close", &card);
    // The centre lies 14 inside the corner, so the 200 wide area reaches 114 into the card and 86
    // beyond it.
    eng::UiBuild::Place(close, {1, 1}, {0.5f, 0.5f}, {-14, -14}, kCloseTouch);
    auto* touch = close.AddComponent<eng::Image>();
    touch->color = eng::Color{1, 1, 1, 0}; // the touch area; only the cross shows
    eng::Object& cross = w.CreateObject("Picture", &close);
    eng::UiBuild::Place(cross, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kClosePicture);
    auto* crossImage = cross.AddComponent<eng::Image>();
    crossImage->sprite = "Sprites/ads/ad_close";
    // The cross must not take the touch itself; the larger area behind it belongs to the button.
    crossImage->raycastTarget = false;
    m_close = close.AddComponent<eng::Button>();
    // The button's own image is fully transparent, so the cross is the graphic it works on.
    m_close->targetGraphic = crossImage;
    m_close->onClick.AddListener(*this, [this] { Hide(); });

    // A set m_card tells Prepare that Build has run, so it is assigned once m_icon, m_title and
    // the rest exist.
    m_card = &card;
}

// Each call moves on by one game: with three entries the index runs 0, 1, 2, 0. Showing again
// without a call in between repeats the same game.
void DesktopNativeAdCard::Prepare() {
    if (!m_card) Build();
    m_promoted = m_next;
    m_next = (m_next + 1) % static_cast<int>(kGames.size());
    const PromotedGame& g = kGames[static_cast<size_t>(m_promoted)];
    m_icon->SetSprite(std::string(g.icon));
}

void DesktopNativeAdCard::Show() {
    // A negative index means no game has been picked yet, so a show call works without a load call
    // before it.
    if (m_promoted < 0) Prepare();
    // Chosen again on each show, so a change of screen orientation since the last one is taken
    // into account.
    if (auto* canvas = GetObject().GetComponent<eng::Canvas>())
        canvas->SetReferenceResolution(eng::Screen::IsPortrait() ? eng::Canvas::kPortraitReference
                                                                 : eng::Canvas::kLandscapeReference);
    // The name in the run's language, and an invitation under it.
    const PromotedGame& g = kGames[static_cast<size_t>(m_promoted)];
    // Read at each show; a card already on screen keeps its texts when the language changes.
    const bool chinese = LanguageLocalization::IsChinese;
    m_title->SetText(chinese ? g.title : g.english);
    m_english->SetText(chinese ? "一起来玩吧！" : "Come and play!");
    m_card->SetActive(true);
    // Without this the timer of an earlier show would hide the card before its new full time is
    // over.
    if (m_timer.Running()) StopSequence(m_timer);
    m_timer = StartSequence(HideLater());
    eng::Log::Info(std::string("desktop ad card: ") + kGames[static_cast<size_t>(m_promoted)].english);
}

// Harmless before the first Build or when already hidden: no timer runs and m_card may be empty.
void DesktopNativeAdCard::Hide() {
    if (m_timer.Running()) StopSequence(m_timer);
    if (eng::Object* card = m_card.Get()) card->SetActive(false);
}

bool DesktopNativeAdCard::IsShown() const {
    const eng::Object* card = m_card.Get();
    return card && card->ActiveInHierarchy();
}

// Points into the constant table, so the result stays valid; nullptr until a game has been picked.
const DesktopNativeAdCard::PromotedGame* DesktopNativeAdCard::Promoted() const {
    return m_promoted < 0 ? nullptr : &kGames[static_cast<size_t>(m_promoted)];
}

eng::RectTransform* DesktopNativeAdCard::CardRect() const {
    eng::Object* card = m_card.Get();
    return card ? card->GetComponent<eng::RectTransform>() : nullptr;
}

eng::Button* DesktopNativeAdCard::CloseButton() const { return m_close.Get(); }

// The waiting timer uses m_card, so it must not outlive this component.
void DesktopNativeAdCard::OnDestroy() { StopAllSequences(); }

eng::Sequence DesktopNativeAdCard::HideLater() {
    // Unscaled time keeps counting while the game's time scale is zero, so a paused game does not
    // hold the card open.
    co_await eng::WaitUnscaled{kShowSeconds};
    // Deactivates the card directly, because Hide would stop the very sequence that is running
    // here.
    if (eng::Object* card = m_card.Get()) card->SetActive(false);
}

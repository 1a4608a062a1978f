#include "game/ads/DesktopRewardedVideo.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/DesktopActivity.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/shell/ArmatureImage.h"

ENG_REGISTER(DesktopRewardedVideo);

namespace {

using eng::Vec2;

constexpr eng::Color kInk = eng::Color::Hex(0x4A2C2A);
// Over every canvas of the game, the quit dialog's and the native ad card's included.
constexpr int kSortingOrder = 2000;

void Answer(const char* operation) { eng::ActivityBridge::SendToGame(WatchVideoContinue::kObjectName, operation); }

std::string Handle(std::string_view method) {
    // Looked up for each call, so InitVideoAds and a later ShowVideoAD each go by what
    // VideoAvailable says at that moment.
    const bool available = DesktopRewardedVideo::VideoAvailable();
    if (method == "InitVideoAds") {
        Answer(available ? "LoadSuccessBasketBall" : "LoadFailBasketBall");
    } else if (!available) {
        eng::Log::Info("desktop video: none to show");
        Answer("ShowLoadFail");
    } else if (DesktopRewardedVideo* video = DesktopRewardedVideo::Current()) {
        video->Play();
    }
    // The outcome travels back through Answer, so the call's own return value stays empty.
    return {};
}

} // namespace

void DesktopRewardedVideo::Reflect(eng::TypeBuilder<DesktopRewardedVideo>& b) {
    b.Field("played", &DesktopRewardedVideo::played).Op("Close", &DesktopRewardedVideo::Close);
}

void DesktopRewardedVideo::RegisterHandlers(eng::ActivityBridge& activity) {
    auto* desktop = dynamic_cast<eng::DesktopActivity*>(&activity);
    if (!desktop) return;
    // Both handlers are added together, so ShowVideoAD stands for the pair; without this check a
    // second call would append them again.
    for (const auto& h : desktop->handlers)
        if (h.first == "ShowVideoAD") return;
    for (const char* method : {"InitVideoAds", "ShowVideoAD"})
        desktop->handlers.emplace_back(method, [m = std::string(method)](const nlohmann::json&) { return Handle(m); });
}

bool DesktopRewardedVideo::VideoAvailable() {
    auto project = eng::Resources::LoadJson("project");
    // A missing file, section or key means that videos are available. The contains checks must
    // come before the lookups, because indexing a const JSON value with a key it lacks is
    // undefined.
    if (!project || !project->is_object() || !project->contains("rewardedVideo")) return true;
    const auto& v = (*project)["rewardedVideo"];
    if (!v.is_object() || !v.contains("available")) return true;
    // get<bool> throws on a value of another type, so a "false" written in quotes is caught here
    // and counts as available.
    if (!v["available"].is_boolean()) {
        eng::Log::Warning("project.json: rewardedVideo.available is not true or false; videos stay available");
        return true;
    }
    return v["available"].get<bool>();
}

DesktopRewardedVideo* DesktopRewardedVideo::Current() {
    eng::World* world = eng::World::Current();
    if (!world) return nullptr;
    if (auto* video = world->FindComponent<DesktopRewardedVideo>(true)) return video;
    eng::Object& o = world->CreateObject(kObjectName);
    world->MarkPersistent(o);
    return o.AddComponent<DesktopRewardedVideo>();
}

void DesktopRewardedVideo::Build() {
    eng::Object& root = GetObject();
    root.AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
    eng::EventSystem::Of(GetWorld());
    eng::World& w = GetWorld();

    // The card covers the whole screen and takes every tap meant for the game below.
    eng::Object& card = w.CreateObject("Card", &root);
    // Inactive from the start: IsPlaying takes an active card for a running video, and Play would
    // then return without resetting anything.
    card.SetActive(false);
    auto& cardRect = eng::UiBuild::Place(card, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cardRect.SetAnchors({0, 0}, {1, 1});
    card.AddComponent<eng::Image>()->color = kInk;

    eng::Object& stage = w.CreateObject("Stage", &card);
    eng::UiBuild::Place(stage, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {1040, 585});
    eng::UiBuild::Picture(stage, "Sprites/ads/video_stage");

    // The mascot dances on the stage's grass.
    eng::Object& dancer = w.CreateObject("Dancer", &stage);
    eng::UiBuild::Place(dancer, {0.5f, 0}, {0.5f, 0}, {0, 70}, {410, 420});
    dancer.AddComponent<ArmatureImage>();
    eng::Object& rig = w.CreateObject("Rig", &dancer);
    rig.GetTransform().SetLocalScale({100, 100, 1});
    auto* armature = rig.AddComponent<eng::Armature>();
    armature->armatureName = "Mascot";
    m_dancer = armature;

    eng::Object& mark = w.CreateObject("AdMark", &card);
    eng::UiBuild::Place(mark, {0, 1}, {0, 1}, {40, -40}, {240, 100});
    eng::UiBuild::Picture(mark, "Sprites/ads/video_ad_badge");
    eng::Object& markText = w.CreateObject("Label", &mark);
    eng::UiBuild::Place(markText, {0, 0}, {0.5f, 0.5f}, {0, 4}, {0, 0}).SetAnchors({0, 0}, {1, 1});
    eng::UiBuild::Label(markText, "广告 Ad", 50, kInk);

    eng::Object& bar = w.CreateObject("Progress", &card);
    eng::UiBuild::Place(bar, {0.5f, 0}, {0.5f, 0}, {0, 110}, {820, 120});
    eng::UiBuild::Picture(bar, "Sprites/shared/loading_bar_frame");
    eng::Object& fill = w.CreateObject("Fill", &bar);
    // Inset by 20 on each side of the 820 by 120 frame: 820 - 40 = 780 wide and 120 - 40 = 80
    // high.
    eng::UiBuild::Place(fill, {0, 0}, {0, 0}, {20, 20}, {780, 80});
    m_fill = &eng::UiBuild::Picture(fill, "Sprites/shared/loading_bar_fill");
    m_fill->type = eng::ImageType::Filled;
    m_fill->fillMethod = eng::FillMethod::Horizontal;
    m_fill->fillAmount = 0;

    eng::Object& seconds = w.CreateObject("SecondsLeft", &card);
    eng::UiBuild::Place(seconds, {0.5f, 0}, {0.5f, 0}, {0, 240}, {760, 70});
    m_seconds = &eng::UiBuild::Label(seconds, "", 44, eng::Color::White());

    // The close button works from the first frame: a video may always be left.
    eng::Object& close = w.CreateObject("Close", &card);
    eng::UiBuild::Place(close, {1, 1}, {1, 1}, {-40, -40}, {220, 220});
    close.AddComponent<eng::Image>()->sprite = "Sprites/shared/button_round_coral";
    m_close = close.AddComponent<eng::Button>();
    m_close->pressedSprite = "Sprites/shared/button_round_coral_pressed";
    m_close->pressedColor = eng::Color::White();
    m_close->pressedContentOffset = {0, -8};
    m_close->onClick.AddListener(*this, [this] { Close(); });
    eng::Object& icon = w.CreateObject("Icon", &close);
    eng::UiBuild::Place(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 8}, {120, 120});
    eng::UiBuild::Picture(icon, "Sprites/shared/icon_close");

    // Play builds whenever this is null, so setting it marks the build as done.
    m_card = &card;
}

void DesktopRewardedVideo::Play() {
    if (!m_card) Build();
    if (IsPlaying()) return;
    // Chosen at each Play and not in Build, because the card is built once while the screen's
    // orientation may differ the next time.
    if (auto* canvas = GetObject().GetComponent<eng::Canvas>())
        canvas->SetReferenceResolution(eng::Screen::IsPortrait() ? eng::Canvas::kPortraitReference
                                                                 : eng::Canvas::kLandscapeReference);
    played = 0;
    // -1 marks a video that has not had its first Update. It differs from any count of seconds
    // left, so the label is sure to be written, and it keeps the frame time from before the card
    // appeared out of played.
    m_shownSeconds = -1;
    m_fill->fillAmount = 0;
    m_card->SetActive(true);
    if (eng::Armature* a = m_dancer.Get()) a->Play("Jump", 0);
    // Run at once so that the label, the bar and the dancer's time scale are right as soon as the
    // card is active.
    Update();
    eng::Log::Info("desktop video: playing");
}

void DesktopRewardedVideo::Close() {
    // A tap that comes after the video has ended finds the card inactive and sends no second
    // answer.
    if (!IsPlaying()) return;
    eng::Log::Info("desktop video: closed early");
    Finish(false);
}

bool DesktopRewardedVideo::IsPlaying() const {
    const eng::Object* card = m_card.Get();
    return card && card->ActiveInHierarchy();
}

void DesktopRewardedVideo::Update() {
    if (!IsPlaying()) return;
    const auto& time = GetWorld().Time();
    if (m_shownSeconds >= 0) played += time.unscaledDeltaTime;
    // The video plays on real time, whatever the game's time scale: the dancer is moved on by the
    // frame's real duration.
    if (eng::Armature* a = m_dancer.Get()) {
        // The factor cancels the game's scale: at 0.5 the dancer gets 2, and 0.5 * 2 = 1. At 0 no
        // factor can do that, so the armature is moved on by hand below.
        if (time.timeScale > 0) a->timeScale = 1 / time.timeScale;
        else {
            a->timeScale = 1;
            if (m_shownSeconds >= 0) a->Animate(time.unscaledDeltaTime);
        }
    }
    m_fill->fillAmount = std::clamp(played / kVideoSeconds, 0.0f, 1.0f);
    // Rounded up: at played = 1.2 the label shows ceil(3.8) = 4 while the bar stands at 0.24. The
    // last frame may overshoot the length, and the max keeps the count at 0 then.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, kVideoSeconds - played)));
    if (left != m_shownSeconds) {
        m_shownSeconds = left;
        m_seconds->SetText("还有 " + std::to_string(left) + " 秒 · " + std::to_string(left) + " s left");
    }
    if (played >= kVideoSeconds) {
        eng::Log::Info("desktop video: watched to the end");
        Finish(true);
    }
}

void DesktopRewardedVideo::Finish(bool watched) {
    // Hidden before any answer goes out, so IsPlaying is already false if the receiver asks for
    // another video, and the next Update cannot finish this one twice.
    m_card->SetActive(false);
    if (eng::Armature* a = m_dancer.Get()) a->Stop();
    if (watched) {
        Answer("AfterVideoBasketBall");
        Answer("CloseWatchVideo");
    } else {
        Answer("FailVideoBasketBall");
    }
}

#include "game/ads/WatchVideoContinue.h"

#include <algorithm>

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/DesktopRewardedVideo.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(WatchVideoContinue);

namespace {

using eng::Tweens;
using eng::UiTweens;

// The opening's fades and slide, and each looping animation's cycle, in seconds.
constexpr float kOpenSeconds = 0.5f;

// A static flag as a field of the dump and of scripts.
template <class T>
void StaticFlag(eng::TypeBuilder<T>& b, const char* name, bool& flag) {
    eng::FieldEntry e;
    e.name = name;
    e.read = [&flag](void*, const nlohmann::json& j, eng::SerialContext&) {
        if (j.is_boolean()) flag = j.get<bool>();
    };
    e.write = [&flag](const void*, eng::SerialContext&) { return nlohmann::json(flag); };
    e.collect = [](const void*, std::vector<eng::Object*>&) {};
    b.Entries().push_back(std::move(e));
}

// Gives an image a localized picture at its own size, and a text label child the words of that name.
void Localize(eng::Image* image, const std::string& name) {
    if (!image) return;
    if (auto sprite = LanguageLocalization::GetSprite(name)) {
        image->SetSprite(sprite);
        image->SetNativeSize();
    }
    for (const auto& child : image->GetObject().Children())
        if (auto* label = child->GetComponent<eng::Text>()) {
            if (auto words = LanguageLocalization::GetLanguage(name)) label->SetText(*words);
            break;
        }
}

eng::Image* ImageOf(eng::Button* button) { return button ? button->GetObject().GetComponent<eng::Image>() : nullptr; }

void SetActive(eng::Object* o, bool active) {
    if (o) o->SetActive(active);
}

// Side margin of a panel frame on a narrow (portrait) screen, canvas units.
constexpr float kFrameMargin = 40;

// A frame is as wide as its picture, or as the screen allows (the portrait basketball screen is
// narrower than the landscape panel): its picture is then a little narrower, its contents keep their
// size.
void FitFrame(eng::Object* frame) {
    if (!frame || !frame->Parent()) return;
    auto* rect = frame->GetComponent<eng::RectTransform>();
    auto* image = frame->GetComponent<eng::Image>();
    auto* parent = frame->Parent()->GetComponent<eng::RectTransform>();
    if (!rect || !image || !parent || !image->GetSprite()) return;
    const float available = parent->GetRect().width - 2 * kFrameMargin;
    rect->sizeDelta.x = std::min(image->GetSprite()->TextureSize().x, available);
}

} // namespace

void WatchVideoContinue::Reflect(eng::TypeBuilder<WatchVideoContinue>& b) {
    StaticFlag(b, "IsWatchVideo", IsWatchVideo);
    StaticFlag(b, "IsLoadSuccess", IsLoadSuccess);
    b.Field("_continueUI", &WatchVideoContinue::_continueUI)
        .Field("_continuebtn", &WatchVideoContinue::_continuebtn)
        .Field("_exitBtn", &WatchVideoContinue::_exitBtn)
        .Field("_textIsChinese", &WatchVideoContinue::_textIsChinese)
        .Field("_showloadfailUI", &WatchVideoContinue::_showloadfailUI)
        .Field("_showloadfailbtn", &WatchVideoContinue::_showloadfailbtn)
        .Field("_dgindex", &WatchVideoContinue::_dgindex)
        .Field("_reciprocalUI", &WatchVideoContinue::_reciprocalUI)
        .Field("_reciprocalPres", &WatchVideoContinue::_reciprocalPres)
        .Field("_watchVideoContinue", &WatchVideoContinue::_watchVideoContinue)
        .Field("_jingGao", &WatchVideoContinue::_jingGao)
        .Field("_TV", &WatchVideoContinue::_TV)
        .Field("_continueBtnAnim", &WatchVideoContinue::_continueBtnAnim);
    // The activity is not data: the dump says whether it has been fetched.
    eng::FieldEntry ajc;
    ajc.name = "ajc";
    ajc.read = [](void*, const nlohmann::json&, eng::SerialContext&) {};
    ajc.write = [](const void* owner, eng::SerialContext&) {
        const auto* self = static_cast<const WatchVideoContinue*>(static_cast<const eng::Component*>(owner));
        return self->ajc ? nlohmann::json("activity") : nlohmann::json();
    };
    ajc.collect = [](const void*, std::vector<eng::Object*>&) {};
    b.Entries().push_back(std::move(ajc));
    b.Op("SetContinueUI", &WatchVideoContinue::OpenByName)
        .Op("WatchVideoBasketBall", &WatchVideoContinue::WatchVideoBasketBall)
        .Op("LoadSuccessBasketBall", &WatchVideoContinue::LoadSuccessBasketBall)
        .Op("LoadFailBasketBall", &WatchVideoContinue::LoadFailBasketBall)
        .Op("AfterVideoBasketBall", &WatchVideoContinue::AfterVideoBasketBall)
        .Op("FailVideoBasketBall", &WatchVideoContinue::FailVideoBasketBall)
        .Op("ShowLoadFail", &WatchVideoContinue::ShowLoadFail)
        .Op("CloseWatchVideo", &WatchVideoContinue::CloseWatchVideo);
}

void WatchVideoContinue::Awake() {
    s_instance = eng::Ref<WatchVideoContinue>(this);
    // The activity knows the panel by this name alone: a copy made from the template at run time
    // ("(Clone)") is renamed so that its answers still arrive.
    if (GetObject().Name() != kObjectName) GetObject().SetName(kObjectName);
    // The activity's answers reach this object by name from the first frame on.
    eng::ActivityBridge::ListenForCallbacks(GetWorld());
    DesktopRewardedVideo::RegisterHandlers(eng::ActivityBridge::Current());
}

void WatchVideoContinue::Start() {
    eng::EventSystem::Of(GetWorld());
    if (_watchVideoContinue) {
        ajc = &eng::ActivityBridge::Current();
        ajc->Call("InitVideoAds");
    }
    if (_continuebtn) _continuebtn->onClick.AddListener(*this, [this] { WatchVideoBasketBall(); });
    if (_exitBtn) _exitBtn->onClick.AddListener(*this, [this] { OnNo(); });
    if (_showloadfailbtn) _showloadfailbtn->onClick.AddListener(*this, [this] { OnLoadFailButton(); });
}

void WatchVideoContinue::OnDestroy() {
    for (eng::Tween& t : m_loops) t.Kill();
    m_loops.clear();
    if (s_instance.Get() == this) s_instance.Reset();
}

void WatchVideoContinue::SetContinueUI(int dgindex, bool /*b*/) {
    _dgindex = dgindex;
    if (auto* canvas = GetObject().GetComponentInParent<eng::Canvas>())
        canvas->SetReferenceResolution(eng::Screen::IsPortrait() ? eng::Canvas::kPortraitReference
                                                                 : eng::Canvas::kLandscapeReference);
    Localize(_textIsChinese.Get(), "奖励界面UI");
    Localize(ImageOf(_continuebtn.Get()), "是");
    Localize(ImageOf(_exitBtn.Get()), "否");
    SetActive(_showloadfailUI.Get(), false);
    SetActive(_continueUI.Get(), true);
    if (_textIsChinese) FitFrame(_textIsChinese->GetObject().Parent());
    m_stage = Stage::Open;

    // The title and the frame fade in while the frame slides to its place; then the buttons.
    // The panel's motion runs on real time, so that it shows even over a paused game.
    eng::Image* title = _textIsChinese.Get();
    if (!title) return;
    UiTweens::DOFade(*title, 1, kOpenSeconds).SetUpdate(true);
    eng::Object* frame = title->GetObject().Parent();
    if (!frame) return;
    if (auto* frameImage = frame->GetComponent<eng::Image>()) UiTweens::DOFade(*frameImage, 1, kOpenSeconds).SetUpdate(true);
    Tweens::DOLocalMoveY(frame->GetTransform(), 0, kOpenSeconds)
        .SetEase(eng::Ease::InOutBack)
        .SetUpdate(true)
        .OnComplete([self = eng::Ref<WatchVideoContinue>(this)] {
            WatchVideoContinue* p = self.Get();
            if (!p) return;
            for (eng::Button* button : {p->_continuebtn.Get(), p->_exitBtn.Get()})
                if (eng::Image* image = ImageOf(button)) UiTweens::DOFade(*image, 1, kOpenSeconds).SetUpdate(true);
            p->StartLoops();
        });
}

void WatchVideoContinue::OpenByName(int dgindex) { SetContinueUI(dgindex, true); }

void WatchVideoContinue::StartLoops() {
    if (_continueBtnAnim) return;
    _continueBtnAnim = true;
    if (_continuebtn) _continuebtn->GetObject().SetActive(true);
    SetActive(_TV.Get(), true);
    if (_jingGao)
        m_loops.push_back(UiTweens::DOFade(*_jingGao, 0, kOpenSeconds).SetLoops(-1, eng::LoopType::Restart).SetUpdate(true));
    if (_TV)
        m_loops.push_back(Tweens::DOPunchRotation(_TV->GetTransform(), {0, 0, 20}, kOpenSeconds, 10, 1)
                              .SetLoops(-1, eng::LoopType::Yoyo)
                              .SetUpdate(true));
    if (_continuebtn)
        m_loops.push_back(Tweens::DOScale(_continuebtn->GetObject().GetTransform(), 1.2f, kOpenSeconds)
                              .SetLoops(-1, eng::LoopType::Yoyo)
                              .SetUpdate(true));
}

void WatchVideoContinue::WatchVideoBasketBall() {
    // One video at a time: a second tap while the first is asked for does nothing.
    if (m_stage != Stage::Open) return;
    m_stage = Stage::Waiting;
    ajc = &eng::ActivityBridge::Current();
    ajc->Call("ShowVideoAD");
    eng::Log::Info("看广告继续");
}

void WatchVideoContinue::OnNo() {
    // No stays a way out while a video is asked for: an activity that never answers cannot hold the
    // player on the panel.
    if (m_stage != Stage::Open && m_stage != Stage::Waiting) return;
    eng::Log::Info("看广告 按否");
    Close(_continueUI.Get());
    SendExit();
}

void WatchVideoContinue::OnLoadFailButton() {
    if (m_stage != Stage::LoadFail) return;
    Close(_showloadfailUI.Get());
    SendExit();
}

void WatchVideoContinue::Close(eng::Object* panel) {
    GetWorld().SetTimeScale(1);
    SetActive(panel, false);
    m_stage = Stage::Closed;
}

void WatchVideoContinue::LoadSuccessBasketBall() { IsLoadSuccess = true; }

void WatchVideoContinue::LoadFailBasketBall() { IsLoadSuccess = false; }

void WatchVideoContinue::AfterVideoBasketBall() {
    if (m_stage != Stage::Open && m_stage != Stage::Waiting) {
        eng::Log::Warning("视频结束，但继续界面没有在等视频：不再继续");
        return;
    }
    GetWorld().SetTimeScale(1);
    SetActive(_continueUI.Get(), false);
    m_stage = Stage::Countdown;
    if (eng::Image* digit = _reciprocalUI.Get()) {
        digit->SetAlpha(0);
        digit->GetObject().SetActive(true);
    }
    if (m_countdown.Running()) StopSequence(m_countdown);
    m_countdown = StartSequence(Countdown());
}

eng::Sequence WatchVideoContinue::Countdown() {
    for (size_t i = _reciprocalPres.size(); i > 0; --i) {
        if (eng::Image* digit = _reciprocalUI.Get()) {
            UiTweens::DOFade(*digit, 1, 0.1f);
            eng::Transform& t = digit->GetObject().GetTransform();
            t.SetLocalScale({2, 2, 1});
            digit->SetSprite(_reciprocalPres[i - 1]);
            digit->SetNativeSize();
            Tweens::DOScale(t, 1, 0.3f).SetEase(eng::Ease::OutBounce).OnComplete([ref = eng::Ref<eng::Image>(digit)] {
                if (eng::Image* d = ref.Get()) UiTweens::DOFade(*d, 0, 0.5f);
            });
        }
        co_await eng::Wait{1};
    }
    SetActive(_reciprocalUI ? &_reciprocalUI->GetObject() : nullptr, false);
    // A panel opened again meanwhile stays open.
    if (m_stage == Stage::Countdown) m_stage = Stage::Closed;
    SendContinue();
}

void WatchVideoContinue::FailVideoBasketBall() {
    if (m_stage != Stage::Open && m_stage != Stage::Waiting) {
        eng::Log::Warning("视频失败，但继续界面没有在等视频：不再退出");
        return;
    }
    Close(_continueUI.Get());
    SendExit();
}

void WatchVideoContinue::ShowLoadFail() {
    if (m_stage != Stage::Open && m_stage != Stage::Waiting) {
        eng::Log::Warning("没有视频，但继续界面没有打开");
        return;
    }
    if (eng::Object* panel = _showloadfailUI.Get()) {
        // Its words are the text objects named after their key.
        for (eng::Text* label : panel->GetComponentsInChildren<eng::Text>(true))
            if (auto words = LanguageLocalization::GetLanguage(label->GetObject().Name())) label->SetText(*words);
        panel->SetActive(true);
        if (_showloadfailbtn) FitFrame(_showloadfailbtn->GetObject().Parent());
    }
    SetActive(_continueUI.Get(), false);
    m_stage = Stage::LoadFail;
}

void WatchVideoContinue::CloseWatchVideo() { IsWatchVideo = false; }

void WatchVideoContinue::SendContinue() {
    MessageCenter::DispatchMessage(Msg::kPillWatchVideoContinue, nullptr);
    MessageCenter::DispatchMessage(Msg::kMVContinuePFPenguin, nullptr);
    MessageCenter::DispatchMessage(Msg::kWVContinueBasketball, nullptr);
}

void WatchVideoContinue::SendExit() {
    MessageCenter::DispatchMessage(Msg::kPillWatchVideoExit, nullptr);
    MessageCenter::DispatchMessage(Msg::kWVExitBasketball, nullptr);
}

/*
 * Drives the level screen from title to reload. Start wires the buttons, fills in the level's
 * label and help picture, and plays the title animation; when that ends, AfterTitle has the shapes
 * created and opens the tutorial object. During play SetTipsType fills the shape bar, NextTips
 * counts it down drop by drop, and messages start and stop the clock. Level choice and progress
 * live in the key-value store, while FailCount and IsHelp are static, so both kinds of state
 * outlast the scene reload that ends each attempt.
 */
#include "game/games/penguin/PFUI.h"

#include <cmath>
#include <cstdlib>

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/audio/AudioManager.h"
#include "game/core/EventTriggerListener.h"
#include "game/core/Messages.h"
#include "game/core/SceneMgr.h"
#include "game/core/WaitToDoSomething.h"
#include "game/games/penguin/PFLevelBtn.h"
#include "game/games/penguin/PFMgr.h"

ENG_REGISTER(PFUI);

namespace {
constexpr float kBarShownY = 400, kBarHiddenY = 1000;
constexpr float kHelpShownY = -475;
constexpr float kTitleHold = 2;

eng::Text* CountLabel(eng::Object& tips) { return tips.GetComponentInChildren<eng::Text>(true); }
} // namespace

void PFUI::Reflect(eng::TypeBuilder<PFUI>& b) {
    b.Field("_againBtns", &PFUI::_againBtns)
        .Field("_nextBtn", &PFUI::_nextBtn)
        .Field("_exitBtns", &PFUI::_exitBtns)
        .Field("SunlightBtn", &PFUI::SunlightBtn)
        .Field("_menuBtn", &PFUI::_menuBtn)
        .Field("_levelBtns", &PFUI::_levelBtns)
        .Field("_levelUI", &PFUI::_levelUI)
        .Field("_levelTipsUI", &PFUI::_levelTipsUI)
        .Field("_tipsUI", &PFUI::_tipsUI)
        .Field("_tipsIndex", &PFUI::_tipsIndex)
        .Field("_tipsTypes", &PFUI::_tipsTypes)
        .Field("_nextShapeUI", &PFUI::_nextShapeUI)
        .Field("_seekHelpBtn", &PFUI::_seekHelpBtn)
        .Field("_seekHelpUI", &PFUI::_seekHelpUI)
        .Field("_seekHelpPres", &PFUI::_seekHelpPres)
        .Field("_PFtipsUI", &PFUI::_PFtipsUI)
        .Field("_timeUI", &PFUI::_timeUI)
        .Field("_watchVideoContinue", &PFUI::_watchVideoContinue)
        .Field("_isTime", &PFUI::_isTime)
        .Field("_time", &PFUI::_time)
        .Field("_isEndTime", &PFUI::_isEndTime);
}

// Drops the pending title hold along with every other delayed call, so PlayTipsLevel does not
// carry on once the player has chosen to reload.
void PFUI::CancelDelays() { WaitToDoSomething::Instance()->StopAllSequences(); }

void PFUI::Reload() {
    eng::World::Current()->LoadScene(kScene);
    AudioManager::Instance()->StopAllEffectAndVoice();
}

// An unassigned button is skipped, so a scene may leave one out without breaking the rest of
// Start.
static void Wire(const eng::Ref<eng::Button>& btn, eng::Component& owner, std::function<void()> fn) {
    if (btn) btn->onClick.AddListener(owner, std::move(fn));
}

void PFUI::Start() {
    auto& store = eng::KeyValueStore::Main();
    eng::Ref<PFUI> self(this);
    if (_levelBtns) {
        if (auto* own = _levelBtns->GetComponent<eng::Button>())
            own->onClick.AddListener(*this, [self] {
                if (self && self->_levelBtns) self->_levelBtns->SetActive(false);
            });
    }
    Wire(_menuBtn, *this, [self] {
        if (self && self->_levelBtns) self->_levelBtns->SetActive(true);
    });
    // Opens the first level on a fresh store; 2 is the value the loop below demands before it
    // makes a level clickable.
    if (store.GetInt(PFLevelBtn::Key(0), 0) == 0) store.SetInt(PFLevelBtn::Key(0), 2);
    if (_levelBtns) {
        const auto& children = _levelBtns->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            // Open levels must be contiguous from the first: stored values 2, 2, 0, 2 wire the
            // first two children and leave the fourth without a handler.
            if (store.GetInt(PFLevelBtn::Key(static_cast<int>(i)), 0) < 2) break;
            eng::Object* child = children[i].get();
            EventTriggerListener::Get(child)->onClick = [](eng::Object* o) {
                CancelDelays();
                const auto* btn = o->GetComponent<PFLevelBtn>();
                // LevelIndex counts from 1 and the stored index from 0, so button 6 stores 5. A
                // child without PFLevelBtn selects the first level.
                eng::KeyValueStore::Main().SetInt(PFMgr::kLevelKey, btn ? btn->LevelIndex - 1 : 0);
                Reload();
                // A newly chosen level starts with no failures and no earned picture. The retry
                // handler below leaves IsHelp alone, so a picture once earned stays available for
                // further attempts at the same level.
                PFMgr::FailCount = 0;
                IsHelp = false;
            };
        }
    }
    const int level = store.GetInt(PFMgr::kLevelKey, 0);
    for (const auto& label : _levelUI)
        if (label) label->SetText(std::to_string(level + 1));
    // The picture is chosen once per scene load; a level index outside the list keeps the sprite
    // the scene came with.
    if (_seekHelpUI) {
        if (auto* pictureBtn = _seekHelpUI->GetComponentInChildren<eng::Button>(true))
            if (auto* img = pictureBtn->GetObject().GetComponent<eng::Image>())
                if (level >= 0 && static_cast<size_t>(level) < _seekHelpPres.size())
                    img->SetSprite(_seekHelpPres[static_cast<size_t>(level)]);
    }
    PlayTipsLevel();
    for (const auto& again : _againBtns)
        Wire(again, *this, [] {
            CancelDelays();
            Reload();
            // The count is static, so it is still there after the reload, when SetFailCount
            // decides whether to offer help.
            ++PFMgr::FailCount;
        });
    Wire(_nextBtn, *this, [] {
        CancelDelays();
        auto& kv = eng::KeyValueStore::Main();
        // Opens the level whose index is stored at the moment of the click; the loop over the
        // level list picks this up on the next load.
        const std::string key = PFLevelBtn::Key(kv.GetInt(PFMgr::kLevelKey, 0));
        if (kv.GetInt(key, 0) != 2) kv.SetInt(key, 2);
        Reload();
        PFMgr::FailCount = 0;
        IsHelp = false;
    });
    for (const auto& exit : _exitBtns)
        Wire(exit, *this, [] {
            eng::Log::Info("返回关卡选择");
            SceneMgr::Instance().LoadNextScene("游戏入口");
        });
    if (_nextShapeUI) {
        if (auto* close = _nextShapeUI->GetComponentInChildren<eng::Button>(true))
            close->onClick.AddListener(*this, [self] {
                if (!self || !self->_nextShapeUI) return;
                const auto& kids = self->_nextShapeUI->Children();
                // Clears every introduction page but spares the last child, the close button, so
                // the next opening shows just the new shape. Writing i + 1 < size instead of
                // subtracting keeps an empty list from wrapping around.
                for (size_t i = 0; i + 1 < kids.size(); ++i) kids[i]->SetActive(false);
                self->_nextShapeUI->SetActive(false);
            });
    }
    if (_seekHelpBtn) {
        if (auto* help = _seekHelpBtn->GetObject().GetComponent<eng::Button>())
            help->onClick.AddListener(*this, [self] {
                if (!self) return;
                // The picture opens directly when no video is required or it has already been
                // earned; otherwise the video screen is asked for, and MVContinuePFPenguin opens
                // the picture when its message arrives.
                if (!self->_watchVideoContinue || IsHelp) {
                    if (self->_seekHelpUI) self->_seekHelpUI->SetActive(true);
                } else if (auto* video = WatchVideoContinue::Instance()) {
                    video->SetContinueUI(0, true);
                }
            });
    }
    if (_seekHelpUI) {
        if (auto* pictureBtn = _seekHelpUI->GetComponentInChildren<eng::Button>(true))
            pictureBtn->onClick.AddListener(*this, [self] {
                if (self && self->_seekHelpUI) self->_seekHelpUI->SetActive(false);
            });
    }
    Wire(SunlightBtn, *this, [] {
        // The clock is told to stop before the rain is requested, so the time shown covers placing
        // the shapes and not the rain.
        MessageCenter::DispatchMessage(Msg::kPFOnStopTime, nullptr);
        MessageCenter::DispatchMessage(Msg::kOnCreateAcidRain, nullptr);
    });
    m_onContinue = MessageCenter::AddMsgListener(Msg::kMVContinuePFPenguin, {this, &PFUI::MVContinuePFPenguin});
    m_onStart = MessageCenter::AddMsgListener(Msg::kPFOnStartTime, {this, &PFUI::OnStartTime});
    m_onStop = MessageCenter::AddMsgListener(Msg::kPFOnStopTime, {this, &PFUI::OnStopTime});
}

// Chains the title through callbacks: fill for 0.5 s, hold for 2 s while the title slides in
// during the first 0.5 s, then empty for 0.3 s, so AfterTitle runs about 2.8 s after the start. If
// an object or its image is missing, AfterTitle runs at once and the level still begins.
void PFUI::PlayTipsLevel() {
    if (_levelTipsUI.size() < 2 || !_levelTipsUI[0] || !_levelTipsUI[1]) {
        AfterTitle();
        return;
    }
    auto* image = _levelTipsUI[0]->GetComponent<eng::Image>();
    if (!image) {
        AfterTitle();
        return;
    }
    // The engine fills horizontally, vertically or radially (a full turn): the two part-turn fills
    // are drawn as the full turn.
    static constexpr eng::FillMethod kMethods[] = {eng::FillMethod::Horizontal, eng::FillMethod::Vertical,
                                                   eng::FillMethod::Radial360, eng::FillMethod::Radial360,
                                                   eng::FillMethod::Radial360};
    image->type = eng::ImageType::Filled;
    // Both ends of the range are included, so it must match the five table entries; three of the
    // five draws give the radial fill.
    image->fillMethod = kMethods[GetWorld().Rng().IntInclusive(0, 4)];
    // Emptied before the object is activated, so the full picture does not flash up first.
    image->fillAmount = 0;
    _levelTipsUI[0]->SetActive(true);
    eng::Ref<PFUI> self(this);
    eng::Ref<eng::Image> img(image);
    eng::UiTweens::DOFillAmount(*image, 1, 0.5f).OnComplete([self, img] {
        // A reload may destroy the screen or the image between steps, so each callback checks its
        // Refs again before going on.
        if (!self || !img) return;
        eng::Object* title = self->_levelTipsUI[1].Get();
        if (title) {
            title->SetActive(true);
            if (auto* rect = title->GetComponent<eng::RectTransform>())
                eng::UiTweens::DOAnchorPosX(*rect, 0, 0.5f).SetEase(eng::Ease::InOutBack);
        }
        WaitToDoSomething::Instance()->WaitForTimeToDo(kTitleHold, [self, img] {
            if (!self || !img) return;
            if (self->_levelTipsUI[1]) self->_levelTipsUI[1]->SetActive(false);
            eng::UiTweens::DOFillAmount(*img, 0, 0.3f).OnComplete([self, img] {
                if (img) img->GetObject().SetActive(false);
                if (self) self->AfterTitle();
            });
        });
    });
}

void PFUI::AfterTitle() {
    if (PFMgr::Instance) PFMgr::Instance->CreateShape();
    if (_PFtipsUI) _PFtipsUI->SetActive(true);
    SetFailCount();
}

void PFUI::SetFailCount() {
    // With each retry click adding one, the help button first slides in after the second retry.
    if (PFMgr::FailCount <= 1 || !_seekHelpBtn) return;
    _seekHelpBtn->GetObject().SetActive(true);
    eng::UiTweens::DOAnchorPosY(*_seekHelpBtn, kHelpShownY, 0.5f).SetEase(eng::Ease::InOutBack);
}

void PFUI::MVContinuePFPenguin(const MessageEntity*) {
    IsHelp = true;
    if (_seekHelpUI) _seekHelpUI->SetActive(true);
}

void PFUI::OnStartTime(const MessageEntity*) { _isTime = true; }
void PFUI::OnStopTime(const MessageEntity*) { _isEndTime = true; }

void PFUI::Update() {
    // _isEndTime wins over _isTime, and no method here clears it, so a start message after the
    // stop does not resume the clock.
    if (!_isTime || _isEndTime) return;
    _time += GetWorld().DeltaTime();
    if (_timeUI) _timeUI->SetText(TimeText(_time));
}

// In the default rounding mode 2.5 gives "2" and 3.5 gives "4".
std::string PFUI::TimeText(float seconds) { return std::to_string(static_cast<long long>(std::nearbyint(seconds))); }

std::vector<std::string> PFUI::KindsOf(const std::vector<std::string>& types) {
    std::vector<std::string> kinds;
    for (const auto& t : types)
        if (std::find(kinds.begin(), kinds.end(), t) == kinds.end()) kinds.push_back(t);
    return kinds;
}

// The label's text is itself the counter: it is parsed, changed by symbol and written back. Text
// that is empty or not a number counts as 0, and a whole result is written without decimals.
void PFUI::AddTipsCount(eng::Object& tips, int symbol) {
    eng::Text* label = CountLabel(tips);
    if (!label) return;
    const double now = std::strtod(label->text.c_str(), nullptr);
    const double sum = now + symbol;
    label->SetText(sum == std::floor(sum) ? std::to_string(static_cast<long long>(sum)) : std::to_string(sum));
}

// Raises the bar, adds one to a kind's count for each of its entries, and lays the icons out in
// order of first appearance: A, B, A gives A the count 2 and B the count 1, if both labels began
// at 0. The counts add to what the labels already hold, and _tipsIndex is not rewound.
void PFUI::SetTipsType(const std::vector<std::string>& types) {
    _tipsTypes = types;
    if (!_tipsUI) return;
    if (auto* bar = _tipsUI->GetComponent<eng::RectTransform>())
        eng::UiTweens::DOAnchorPosY(*bar, kBarShownY, 1).SetEase(eng::Ease::InOutBack);
    const auto kinds = KindsOf(types);
    for (const auto& kind : kinds)
        if (eng::Object* icon = _tipsUI->Child(kind))
            if (eng::Object* first = icon->Child(0)) first->SetActive(true);
    for (const auto& t : types) {
        if (eng::Object* icon = _tipsUI->Child(t)) AddTipsCount(*icon, 1);
        else eng::Log::Info("形状栏没有 " + t);
    }
    if (auto* rect = _tipsUI->GetComponent<eng::RectTransform>())
        rect->SetSize({static_cast<float>(kinds.size()) * 100 + 250, 212});
    // Running left edge of the next icon: with icons 80 wide the first is placed at 100 + 40 =
    // 140, the edge moves to 200, and the second lands at 240.
    float a = 100;
    for (const auto& kind : kinds) {
        eng::Object* icon = _tipsUI->Child(kind);
        if (!icon) continue;
        auto* rect = icon->GetComponent<eng::RectTransform>();
        const float w = rect ? rect->Size().x : 0;
        if (auto* img = icon->GetComponent<eng::Image>()) eng::UiTweens::DOFade(*img, 0.5f, 0.5f);
        if (rect) rect->anchoredPosition = {a + w / 2, 20};
        a += w + 20;
    }
}

// Must be called once per drop, in the order of _tipsTypes. For A, X, B with X unknown to the bar,
// the first call lowers A and steps over X, and the second lowers B and sends the bar away.
void PFUI::NextTips() {
    // Entries that name no kind of the bar were never handed out (PFOnClickCtrl skips them): step over
    // them so each drop counts its own kind and the bar still leaves with the last real drop.
    const auto known = [this](int i) { return _tipsUI && _tipsUI->Child(_tipsTypes[static_cast<size_t>(i)]) != nullptr; };
    const int n = static_cast<int>(_tipsTypes.size());
    while (_tipsIndex < n && !known(_tipsIndex)) ++_tipsIndex;
    // Also covers a missing bar: known is then false for every entry, the index runs to n, and
    // _tipsUI is not dereferenced below.
    if (_tipsIndex >= n) return;
    AddTipsCount(*_tipsUI->Child(_tipsTypes[static_cast<size_t>(_tipsIndex)]), -1);
    ++_tipsIndex;
    while (_tipsIndex < n && !known(_tipsIndex)) ++_tipsIndex;
    if (_tipsIndex == n)
        if (auto* bar = _tipsUI->GetComponent<eng::RectTransform>())
            eng::UiTweens::DOAnchorPosY(*bar, kBarHiddenY, 1).SetEase(eng::Ease::InOutBack);
}

void PFUI::NextShapeUI(const std::string& shapeName) {
    auto& store = eng::KeyValueStore::Main();
    if (store.GetInt(shapeName, 0) != 0) return;
    // The bare shape name is the store key, so it must not collide with another key. It is written
    // before the panel is checked, so a shape counts as introduced even when no panel is assigned.
    store.SetInt(shapeName, 1);
    if (!_nextShapeUI) return;
    _nextShapeUI->SetActive(true);
    if (eng::Object* page = _nextShapeUI->Child(shapeName)) page->SetActive(true);
}

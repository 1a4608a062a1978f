/*
 * Turns frame time into whole-second ticks and decides what happens at zero. Messages steer it:
 * kCountdown switches the ticking on or off, kCleanShot adds time and kWVExitBasketball leads to
 * Fail. At zero, Update first announces the end and then offers a continue or fails. An accepted
 * continue reaches the clock through BasketBallMgr, which raises TotalTime again.
 */
#include "game/games/basketball/CountdownCtrl.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "game/ads/UI_ShowAd.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/games/basketball/UIBasketBallMgr.h"

ENG_REGISTER(CountdownCtrl);

void CountdownCtrl::Reflect(eng::TypeBuilder<CountdownCtrl>& b) {
    b.Field("TotalTime", &CountdownCtrl::TotalTime)
        .Field("_backBoard", &CountdownCtrl::_backBoard)
        .Field("_txtTime", &CountdownCtrl::_txtTime)
        .Field("_timer", &CountdownCtrl::_timer)
        .Field("_isStartCountdown", &CountdownCtrl::_isStartCountdown)
        .Field("IsWatchVedio", &CountdownCtrl::IsWatchVedio)
        .Field("_watchVedioCount", &CountdownCtrl::_watchVedioCount);
}

int CountdownCtrl::Bonus(int index) {
    switch (index) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 8;
    // Covers the -1 that OnCleanShot passes as its fallback, so such a message adds no time.
    default: return 0;
    }
}

void CountdownCtrl::Awake() {
    m_onCleanShot = MessageCenter::AddMsgListener(Msg::kCleanShot, {this, &CountdownCtrl::OnCleanShot});
    m_onCountdown = MessageCenter::AddMsgListener(Msg::kCountdown, {this, &CountdownCtrl::OnCountdown});
    m_onExit = MessageCenter::AddMsgListener(Msg::kWVExitBasketball, {this, &CountdownCtrl::OnExit});
}

void CountdownCtrl::Start() {
    _txtTime = GetObject().GetComponentInChildren<eng::TextMesh>(true);
    Show();
}

void CountdownCtrl::OnCleanShot(const MessageEntity* e) {
    // The label keeps the old number until the next tick.
    if (e) TotalTime += Bonus(e->Get<int>(0, -1));
}

void CountdownCtrl::OnCountdown(const MessageEntity* e) {
    if (e) _isStartCountdown = e->Get<bool>(0, false);
}

void CountdownCtrl::Show() {
    if (_txtTime) _txtTime->text = std::to_string(TotalTime);
}

void CountdownCtrl::Update() {
    // While there is no backboard the clock stays where it is and searches again each frame.
    if (!_backBoard) {
        _backBoard = GetWorld().FindWithTag(kBackboardTag);
    } else {
        GetTransform().SetPosition(_backBoard->GetTransform().Position() + eng::Vec3{0.75f, 0.75f, 0});
    }
    // Stopping below 1 makes the end fire once instead of every second. It also means that setting
    // TotalTime to 30 is enough to resume, as _isStartCountdown is left on at zero.
    if (!_isStartCountdown || TotalTime < 1) return;
    _timer -= GetWorld().DeltaTime();
    if (_timer > 0) return;
    // Set to 1 rather than increased by 1, so one long frame costs a single second, not several.
    _timer = 1;
    --TotalTime;
    Show();
    if (TotalTime != 0) return;
    // Sent before the offer, so that BasketBallMgr makes no more balls while the player decides.
    MessageCenter::DispatchMessage(Msg::kFinishCurLevel, nullptr);
    // True only while the count is 0, so this clock makes one offer; the next time it reaches zero
    // the level fails.
    if (IsWatchVedio && _watchVedioCount + 1 <= 1) {
        ++_watchVedioCount;
        if (WatchVideoContinue* panel = WatchVideoContinue::Instance()) {
            panel->SetContinueUI(0, true);
            return;
        }
        // No panel in the scene: nothing could ever answer the offer, so the level fails now.
        eng::Log::Info("找不到 WatchVideoContinue");
    }
    Fail();
}

void CountdownCtrl::Fail() {
    if (UI_ShowAd* ads = UI_ShowAd::Instance()) ads->LoadNShow(false);
    if (eng::Object* canvas = GetWorld().Find(UIBasketBallMgr::kObjectName))
        if (auto* ui = canvas->GetComponent<UIBasketBallMgr>()) ui->LoadLevel(false, 3, false);
}

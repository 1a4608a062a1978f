#include "demos/VideoContinueDemoCtrl.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/core/Messages.h"

ENG_REGISTER(VideoContinueDemoCtrl);

void VideoContinueDemoCtrl::Reflect(eng::TypeBuilder<VideoContinueDemoCtrl>& b) {
    b.Field("received", &VideoContinueDemoCtrl::received).Op("Open", &VideoContinueDemoCtrl::Open);
}

void VideoContinueDemoCtrl::Awake() {
    m_pillContinue = MessageCenter::AddMsgListener(Msg::kPillWatchVideoContinue, {this, &VideoContinueDemoCtrl::OnPillContinue});
    m_penguinContinue =
        MessageCenter::AddMsgListener(Msg::kMVContinuePFPenguin, {this, &VideoContinueDemoCtrl::OnPenguinContinue});
    m_basketballContinue =
        MessageCenter::AddMsgListener(Msg::kWVContinueBasketball, {this, &VideoContinueDemoCtrl::OnBasketballContinue});
    m_pillExit = MessageCenter::AddMsgListener(Msg::kPillWatchVideoExit, {this, &VideoContinueDemoCtrl::OnPillExit});
    m_basketballExit = MessageCenter::AddMsgListener(Msg::kWVExitBasketball, {this, &VideoContinueDemoCtrl::OnBasketballExit});
}

void VideoContinueDemoCtrl::Open(const std::string& game) {
    eng::Log::Info("演示打开 " + game);
    m_shown.clear();
    if (eng::Text* t = received.Get()) t->SetText("");
    if (WatchVideoContinue* panel = WatchVideoContinue::Instance()) panel->SetContinueUI(0, true);
    else eng::Log::Warning("演示：场景里没有继续界面");
}

void VideoContinueDemoCtrl::Received(const std::string& name) {
    eng::Log::Info("演示收到 " + name);
    m_shown += (m_shown.empty() ? "" : "  ") + name;
    if (eng::Text* t = received.Get()) t->SetText(m_shown);
}

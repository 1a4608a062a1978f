/*
 * Subscribes to five continue and exit messages in Awake, and each handler passes the name of its
 * message to Received, which logs it and appends it to m_shown for the label. Open empties that
 * string before raising the panel, so the label collects what arrives between one opening and the
 * next. TurnScreen works apart from this and touches only the screen, the canvas and the layout of
 * the openers.
 */
#include "demos/VideoContinueDemoCtrl.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/core/Messages.h"

ENG_REGISTER(VideoContinueDemoCtrl);

void VideoContinueDemoCtrl::Reflect(eng::TypeBuilder<VideoContinueDemoCtrl>& b) {
    b.Field("received", &VideoContinueDemoCtrl::received)
        .Field("canvas", &VideoContinueDemoCtrl::canvas)
        .Field("openers", &VideoContinueDemoCtrl::openers)
        .Op("Open", &VideoContinueDemoCtrl::Open)
        .Op("TurnScreen", &VideoContinueDemoCtrl::TurnScreen);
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
    // Received writes the whole string to the label, so clearing the label alone would bring
    // earlier names back with the next message.
    m_shown.clear();
    if (eng::Text* t = received.Get()) t->SetText("");
    if (WatchVideoContinue* panel = WatchVideoContinue::Instance()) panel->SetContinueUI(0, true);
    else eng::Log::Warning("演示：场景里没有继续界面");
}

void VideoContinueDemoCtrl::TurnScreen() {
    // The target orientation, the opposite of the current one; the layout below follows it rather
    // than asking the screen again.
    const bool portrait = !eng::Screen::IsPortrait();
    eng::Screen::SetOrientation(portrait ? eng::Orientation::Portrait : eng::Orientation::LandscapeLeft);
    if (eng::Canvas* c = canvas.Get())
        c->SetReferenceResolution(portrait ? eng::Canvas::kPortraitReference : eng::Canvas::kLandscapeReference);
    // In a row across a landscape screen, in a column down a portrait one.
    for (size_t i = 0; i < openers.size(); ++i)
        if (eng::Object* o = openers[i].Get())
            if (auto* r = o->GetComponent<eng::RectTransform>()) {
                const float step = portrait ? -520.0f : 520.0f;
                // Index 1 is the centre: indices 0, 1 and 2 land at -520, 0 and 520 in landscape
                // and at 520, 0 and -520 in portrait.
                const float at = (static_cast<float>(i) - 1) * step;
                r->anchoredPosition = portrait ? eng::Vec2{0, at} : eng::Vec2{at, 0};
            }
    eng::Log::Info(portrait ? "演示：竖屏" : "演示：横屏");
}

void VideoContinueDemoCtrl::Received(const std::string& name) {
    eng::Log::Info("演示收到 " + name);
    m_shown += (m_shown.empty() ? "" : "  ") + name;
    if (eng::Text* t = received.Get()) t->SetText(m_shown);
}

#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

namespace eng {
class Canvas;
class Object;
class Text;
} // namespace eng

/// Drives the rewarded-video demo scene: three buttons open the continue panel as the three arcade
/// games do (SetContinueUI(0, true)), and listeners stand in for the games, logging each continue or
/// exit message they receive ("演示收到 NAME") and showing the latest on the screen. A fourth button turns
/// the screen between landscape and portrait (the basketball game plays in portrait).
class VideoContinueDemoCtrl : public eng::Component {
    ENG_COMPONENT(VideoContinueDemoCtrl)
    /// Where the received messages are shown; optional.
    eng::Ref<eng::Text> received;
    /// The demo's canvas and its three openers, laid out again when the screen turns.
    eng::Ref<eng::Canvas> canvas;
    std::vector<eng::Ref<eng::Object>> openers;

    static void Reflect(eng::TypeBuilder<VideoContinueDemoCtrl>& b);
    void Awake() override;

    /// Opens the panel for game (a name for the log only).
    void Open(const std::string& game);
    /// Turns the screen to portrait, or back to landscape.
    void TurnScreen();

private:
    void Received(const std::string& name);
    void OnPillContinue(const MessageEntity*) { Received(Msg::kPillWatchVideoContinue); }
    void OnPenguinContinue(const MessageEntity*) { Received(Msg::kMVContinuePFPenguin); }
    void OnBasketballContinue(const MessageEntity*) { Received(Msg::kWVContinueBasketball); }
    void OnPillExit(const MessageEntity*) { Received(Msg::kPillWatchVideoExit); }
    void OnBasketballExit(const MessageEntity*) { Received(Msg::kWVExitBasketball); }

    MessageCenter::Subscription m_pillContinue, m_penguinContinue, m_basketballContinue, m_pillExit, m_basketballExit;
    std::string m_shown;
};

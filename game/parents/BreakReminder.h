#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"
#include "game/core/Singleton.h"

/// Counts play for the whole run (PlayTime) and calls the break that a grown-up set in the grown-ups'
/// corner. Once the day's limit is reached, the mascot comes over the current scene at its next natural
/// pause and says it is time for a break, and the game goes back to the entrance, where play stays
/// blocked until the next day or until a grown-up passes the gate.
///
/// Natural pauses: the chore selection (where every chore's celebration leads), the basketball's level
/// end ("FinishCurLevel"), the pill runner's end panel ("PillTrajectory") and the penguin's last shape
/// ("PFOnStopTime"), and the entrance itself. Never while a finger is down (an item held or dragged):
/// the reminder waits for the release. The break's own screens count as no play.
///
/// The arcade games record no finish of their own, so the ends above are also written to the statistics
/// as their level finishes, for the corner's list.
///
/// Kept for the whole run (put it in the entrance); a copy in a later scene removes itself.
class BreakReminder : public Singleton<BreakReminder> {
    ENG_COMPONENT(BreakReminder)
    static constexpr const char* kEntrance = "游戏入口";
    static constexpr const char* kSelection = "关卡选择";
    /// The screens, made in the current scene (they go with it).
    static constexpr const char* kReminderScreen = "BreakReminderScreen";
    static constexpr const char* kBlockScreen = "BreakBlockScreen";
    /// The block screen's button for grown-ups.
    static constexpr const char* kGrownUpsButton = "BreakGrownUps";
    /// The gate's name for lifting the break.
    static constexpr const char* kGateCall = "LiftTheBreak";
    /// Spoken and written: the reminder, and the blocked entrance.
    static constexpr const char* kLine = "休息提醒";
    static constexpr const char* kBlockLine = "休息提醒_明天";
    /// Over the game, the celebration and the pop-ups; under the quit dialog (1000) and the gate (3000).
    static constexpr int kSortingOrder = 950;

    /// Real seconds a pause lasts before the reminder comes over it (the end panel is seen first).
    float pauseDelay = 1.5f;
    /// Least real seconds the reminder shows before the game goes to the entrance; longer when its line is.
    float reminderSeconds = 4;

    static void Reflect(eng::TypeBuilder<BreakReminder>& b);
    void Awake() override;
    void Update() override;

    /// The reminder shows over the current scene (and the game is about to go to the entrance).
    bool IsReminding() const { return m_screen && m_leaving; }
    /// The entrance is blocked.
    bool IsBlocking() const { return m_screen && !m_leaving; }
    /// The block screen's button: asks the grown-up gate; a pass lifts the break for the rest of today.
    void AskToLift();

private:
    void OnBasketballEnd(const MessageEntity*) { OnPause("投篮游戏"); }
    void OnPillEnd(const MessageEntity*) { OnPause("药丸小游戏"); }
    void OnPenguinEnd(const MessageEntity*) { OnPause("保护企鹅"); }
    /// An arcade game's end: recorded as its finish, and a pause for a due reminder.
    void OnPause(const char* game);
    void OnArrive(const std::string& scene);
    void ShowReminder();
    void ShowBlock();
    void Lift();
    bool FingerDown() const;
    eng::Object& MascotScreen(const char* name, const char* line, bool opaque);

    MessageCenter::Subscription m_onBasketball, m_onPill, m_onPenguin;
    std::string m_scene;
    float m_pauseIn = -1; // real seconds until a due reminder; negative when none is due
    float m_leaveIn = 0;  // real seconds the reminder still shows
    float m_check = 0;    // real seconds since the last once-a-second look
    eng::Ref<eng::Object> m_screen;
    bool m_leaving = false;
    bool m_duplicate = false;
};

#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

namespace eng {
class TextMesh;
} // namespace eng

/// The level's clock, hanging beside the basket's backboard. It counts whole seconds down from
/// `TotalTime` while "Countdown" has started it; clean shots add 2, 4 or 8 seconds. At 0 it ends the
/// level ("FinishCurLevel") and, the first time when `IsWatchVedio` allows it, offers the rewarded
/// video; otherwise, or when the player declines, the level fails and is played again.
class CountdownCtrl : public eng::Component {
    ENG_COMPONENT(CountdownCtrl)
    static constexpr const char* kBackboardTag = "Backboard";
    /// Seconds a clean shot adds, by the ball's bonus index.
    static int Bonus(int index);

    /// Seconds left; default 60.
    std::int32_t TotalTime = 60;
    eng::Ref<eng::Object> _backBoard;
    /// The label, the first text on the clock or among its children.
    eng::Ref<eng::TextMesh> _txtTime;
    /// Seconds to the next tick.
    float _timer = 1;
    bool _isStartCountdown = false;
    /// A video may be offered when the time runs out.
    bool IsWatchVedio = false;
    std::int32_t _watchVedioCount = 0;

    static void Reflect(eng::TypeBuilder<CountdownCtrl>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnCleanShot(const MessageEntity* e);
    void OnCountdown(const MessageEntity* e);
    void OnExit(const MessageEntity*) { Fail(); }
    void Fail();
    void Show();
    MessageCenter::Subscription m_onCleanShot, m_onCountdown, m_onExit;
};

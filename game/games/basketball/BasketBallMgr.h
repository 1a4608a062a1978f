#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"
#include "game/games/basketball/PlayerCtrl.h"

/// The basketball level: reads the level to play ("CurLevel", 1 to 9), picks its court, ball and
/// outfit, and then makes a ball and a basket for every throw until the level ends. One basket in
/// five has a floating letter beside it; four letters finish the level at once (so does the A key).
class BasketBallMgr : public eng::Component {
    ENG_COMPONENT(BasketBallMgr)
    static constexpr const char* kLevelKey = "CurLevel";
    static constexpr int kLevels = 9;
    static constexpr int kLetters = 4;
    /// Target score of each level, by level - 1.
    static constexpr std::array<int, kLevels> _levelGoal{5, 8, 15, 18, 25, 30, 35, 40, 45};
    /// The ball template and outfit suffix index of a level (0, 1 or 2).
    static int BallIndex(int level) { return level <= 3 ? 0 : level <= 6 ? 1 : 2; }
    /// The level to play for a stored value: 1 for anything outside 1..9.
    static int ValidLevel(int stored) { return stored <= 0 || stored > kLevels ? 1 : stored; }

    std::vector<eng::Ref<eng::Object>> _preBalls;
    eng::Ref<eng::Object> _preBasket;
    std::vector<eng::Ref<eng::Object>> _letters;
    eng::Ref<PlayerCtrl> _curPlayer;
    eng::Ref<eng::Object> _scene1;
    eng::Ref<eng::Object> _scene2;
    /// The order in which the letters are offered.
    std::vector<std::int32_t> _indexArr{0, 1, 2, 3};
    /// Letters collected in this level.
    std::int32_t _index = 0;
    eng::Ref<eng::Object> _curBasket;
    eng::Ref<eng::Object> _curLetter;
    eng::Ref<eng::Object> _curBall;
    eng::Ref<eng::Object> _curBallPref;
    bool _isFinishCurLevel = false;
    std::int32_t _curLevel = 1;
    /// The stars shown at a quick finish.
    eng::Ref<eng::Object> _psCanvas;

    static void Reflect(eng::TypeBuilder<BasketBallMgr>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    /// Ends the level at once and goes on to the next one (four letters, or the A key).
    void QuickFinish();

private:
    void CreateBall();
    void CreateBasket();
    void CreateLetter();
    void OnNextBall(const MessageEntity*);
    void OnGetLetter(const MessageEntity*);
    void OnFinishCurLevel(const MessageEntity*) { _isFinishCurLevel = true; }
    void OnContinue(const MessageEntity*);
    MessageCenter::Subscription m_onNextBall, m_onGetLetter, m_onFinish, m_onContinue;
};

// The level flow of "投篮游戏" on the real scene: the stored level, the level table, the clock, the
// score, the letters and the A key. Throws are the automatic player's (tests/playthrough) business.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Journal.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MessageCenter.h"
#include "game/games/basketball/BallCtrl.h"
#include "game/games/basketball/BasketBallMgr.h"
#include "game/games/basketball/BasketBall_CommonProgress.h"
#include "game/games/basketball/CountdownCtrl.h"
#include "game/games/basketball/PlayerCtrl.h"
#include "game/games/basketball/UIBasketBallMgr.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec3;

// Counts the journal entries with this name, which lets tests tell a message sent once from one
// repeated.
int Dispatched(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}

// Plays the real scene with an empty store. A test may first store a level, then calls Load, and
// Start if the clock must run. The three component pointers belong to the loaded scene, so Find
// has to run again after each reload before they are used.
class BasketballLevel : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        // The store is shared by the whole process. Clearing it before and after keeps a level
        // saved by one test from choosing the level of the next.
        eng::KeyValueStore::Main().DeleteAll();
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        eng::Screen::Reset();
    }
    void Load() {
        ASSERT_TRUE(tw->LoadSceneNow("投篮游戏"));
        tw.Step(2);
        Find();
    }
    void Find() {
        mgr = tw->FindComponent<BasketBallMgr>();
        ui = tw->FindComponent<UIBasketBallMgr>();
        clock = tw->FindComponent<CountdownCtrl>();
        ASSERT_TRUE(mgr && ui && clock);
    }
    void Start() {
        tw.StepSeconds(1.6f);
        eng::Object* start = tw->Find("BtnStart");
        ASSERT_NE(start, nullptr);
        // The tap goes to the button's own screen point through the event system, as a player's
        // would, so a covered or misplaced button fails the test.
        tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *start));
    }
    // The key is down for one frame and up for the next, so two calls in a row count as two
    // separate presses.
    void PressKeyA() {
        tw->Sys<eng::InputSystem>().InjectKey("A", true);
        tw.Step();
        tw->Sys<eng::InputSystem>().InjectKey("A", false);
        tw.Step();
    }
    // The default -100 matches no expected level, so a key that was never written fails the
    // comparison.
    int Stored() { return eng::KeyValueStore::Main().GetInt("CurLevel", -100); }
    std::string Label() { return clock->_txtTime ? clock->_txtTime->text : ""; }
    std::string Score() { return ui->_txtCurScore ? ui->_txtCurScore->text : ""; }
    // The tests read a null result as not on screen.
    eng::Object* Shown(const std::string& name) { return tw->Find(name); }

    eng::test::TestWorld tw;
    BasketBallMgr* mgr = nullptr;
    UIBasketBallMgr* ui = nullptr;
    CountdownCtrl* clock = nullptr;
};

TEST_F(BasketballLevel, AStoredLevelOutsideOneToNineStartsLevelOneAndStoresOne) {
    // With stored false no key is written at all, and the value serves only the failure message.
    // The value 10 is what finishing level 9 leaves behind.
    struct Case {
        bool stored;
        int value;
        int level;
    } cases[] = {{false, 0, 1}, {true, 0, 1}, {true, -3, 1}, {true, 10, 1}, {true, 9, 9}, {true, 4, 4}};
    for (const auto& c : cases) {
        // The fixture is reused for each case, so listeners registered during the previous pass
        // are dropped before the scene loads again.
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        if (c.stored) eng::KeyValueStore::Main().SetInt("CurLevel", c.value);
        Load();
        EXPECT_EQ(mgr->_curLevel, c.level) << c.value;
        EXPECT_EQ(Stored(), c.level) << c.value;
        // The table counts from 0 and levels from 1: level 4 reads entry 3.
        EXPECT_EQ(ui->_targetScore, BasketBallMgr::_levelGoal[static_cast<size_t>(c.level - 1)]);
    }
}

TEST_F(BasketballLevel, EachLevelHasItsTargetCourtBallAndOutfit) {
    struct Row {
        int level, goal;
        const char* court;
        const char* ball;
        const char* suffix;
    } rows[] = {{1, 5, "Court1", "BallOrange(Clone)", ""}, {3, 15, "Court1", "BallOrange(Clone)", ""},
                {4, 18, "Court1", "BallBlue(Clone)", "2"}, {5, 25, "Court1", "BallBlue(Clone)", "2"},
                {6, 30, "Court2", "BallBlue(Clone)", "2"}, {7, 35, "Court2", "BallBerry(Clone)", "3"},
                {9, 45, "Court2", "BallBerry(Clone)", "3"}};
    // The rows sit on both sides of each change: ball and outfit switch at levels 4 and 7, the
    // court at level 6.
    for (const auto& r : rows) {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().SetInt("CurLevel", r.level);
        Load();
        EXPECT_EQ(ui->_targetScore, r.goal) << r.level;
        EXPECT_EQ(ui->_txtCurLevel->text, std::to_string(r.level));
        EXPECT_NE(Shown(r.court), nullptr) << r.level;
        EXPECT_EQ(Shown(std::string(r.court) == "Court1" ? "Court2" : "Court1"), nullptr) << r.level;
        EXPECT_NE(Shown(r.ball), nullptr) << r.level;
        EXPECT_EQ(tw->FindComponent<PlayerCtrl>()->_animAdd, r.suffix);
        EXPECT_TRUE(eng::Screen::IsPortrait());
    }
}

TEST_F(BasketballLevel, KeyAFinishesLevelAfterLevelUntilTenIsStoredAndTheNextStartIsLevelOne) {
    eng::KeyValueStore::Main().SetInt("CurLevel", 1);
    Load();
    // Finishing level n stores n + 1 at once, while the scene changes later. After level 9 the
    // store holds 10, which is out of range, so the next load starts level 1 and stores 1.
    for (int level = 1; level <= 9; ++level) {
        ASSERT_EQ(mgr->_curLevel, level);
        PressKeyA();
        EXPECT_EQ(Stored(), level + 1);
        EXPECT_EQ(Shown("Victory"), nullptr) << "a quick finish shows no victory panel";
        EXPECT_NE(Shown("StarCanvas"), nullptr);
        // A second press during the ending must not advance the store again, or a level would be
        // skipped.
        PressKeyA();
        EXPECT_EQ(Stored(), level + 1) << "a level ends once";
        // 3.9 seconds plus the frames of the two presses stay below the 5 second delay; 1.3 more
        // pass it. The components are then those of the new scene, hence Find.
        tw.StepSeconds(3.9f);
        EXPECT_EQ(tw->FindComponent<BasketBallMgr>(), mgr) << "still the same scene before 4 + 1 seconds";
        tw.StepSeconds(1.3f);
        Find();
    }
    EXPECT_EQ(mgr->_curLevel, 1);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(BasketballLevel, FourLettersFinishTheLevelEarlyWhateverTheScore) {
    Load();
    Start();
    std::vector<std::string> names;
    // The level draws its own letters through _indexArr. The "(Clone)" ending imitates the names
    // of spawned letters, while the slots on screen are named without it.
    for (int k : mgr->_indexArr) names.push_back(mgr->_letters[static_cast<size_t>(k)]->Name() + "(Clone)");
    // Three of the four letters are sent first, to show that an incomplete set lights its slots
    // without ending the level.
    for (int i = 0; i < 3; ++i) MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(names[static_cast<size_t>(i)]));
    EXPECT_EQ(mgr->_index, 3);
    EXPECT_FALSE(ui->LevelEnded());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Shown(mgr->_letters[static_cast<size_t>(mgr->_indexArr[static_cast<size_t>(i)])]->Name()), nullptr);
    MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(names[3]));
    EXPECT_TRUE(ui->LevelEnded());
    // The score is still 0 here, so the letters finished the level without any goal.
    EXPECT_EQ(ui->_curScore, 0);
    EXPECT_EQ(Stored(), 2);
    EXPECT_EQ(Shown("Victory"), nullptr);
    tw.StepSeconds(5.2f);
    Find();
    EXPECT_EQ(mgr->_index, 0) << "the letters go with the reload";
    EXPECT_EQ(mgr->_curLevel, 2);
}

TEST_F(BasketballLevel, ALetterAlreadyLitLightsTheNextSlotOfThatNameAndAnUnknownOneNothing) {
    Load();
    MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(std::string("Letter_U(Clone)")));
    EXPECT_NE(Shown("Letter_U"), nullptr);
    // Neither the repeated letter nor the unknown one may light a further slot, so the count below
    // stays at one.
    MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(std::string("Letter_U(Clone)")));
    MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(std::string("Letter_X(Clone)")));
    int lit = 0;
    // ActiveSelf adds 1 for a lit slot and 0 for a dark one.
    for (const auto& slot : ui->_letters) lit += slot->ActiveSelf();
    EXPECT_EQ(lit, 1);
}

TEST_F(BasketballLevel, ACleanShotAddsItsSecondsAtOnceAndTheLabelShowsThemAtTheNextTick) {
    Load();
    Start();
    // The extra 0.05 seconds keeps the check clear of the tick itself, where the label could show
    // either value.
    tw.StepSeconds(2.05f);
    ASSERT_EQ(clock->TotalTime, 58);
    ASSERT_EQ(Label(), "58");
    // Time left until the next tick, taken now so that the step below can end just past it.
    const float untilTick = clock->_timer;
    // Bonus index 2 is worth 8 seconds: 58 + 8 = 66 at once. The label is redrawn on the tick,
    // which first takes a second off, so it goes from 58 to 65 without showing 66.
    MessageCenter::DispatchMessage(Msg::kCleanShot, MessageEntity(std::nullopt, 2));
    EXPECT_EQ(clock->TotalTime, 66);
    EXPECT_EQ(Label(), "58");
    tw.StepSeconds(untilTick + 0.02f);
    EXPECT_EQ(Label(), "65");
    MessageCenter::DispatchMessage(Msg::kCleanShot, MessageEntity(std::nullopt, 7));
    EXPECT_EQ(clock->TotalTime, 65) << "no bonus for an unknown index";
}

TEST_F(BasketballLevel, TheScoreNeverPassesTheTargetAndOnlyAGoalWins) {
    Load();
    Start();
    // Four goals leave level 1 one point short of its target of 5.
    for (int i = 0; i < 4; ++i) MessageCenter::DispatchMessage(Msg::kScore, nullptr);
    EXPECT_EQ(Score(), "4");
    // The clean shot's extra point reaches the target but does not end the level by itself.
    MessageCenter::DispatchMessage(Msg::kCleanShot, MessageEntity(std::nullopt, 0));
    EXPECT_EQ(ui->_curScore, 5);
    EXPECT_FALSE(ui->LevelEnded());
    EXPECT_EQ(Dispatched("FinishCurLevel"), 0);
    // The goal of the same throw finds the target reached: the level is won.
    MessageCenter::DispatchMessage(Msg::kScore, nullptr);
    // The score is held at the target: 5 plus this goal stays 5.
    EXPECT_EQ(ui->_curScore, 5);
    EXPECT_EQ(Score(), "5");
    EXPECT_TRUE(ui->LevelEnded());
    EXPECT_EQ(Dispatched("FinishCurLevel"), 1);
    EXPECT_EQ(Stored(), 2);
    EXPECT_NE(Shown("Victory"), nullptr);
    // The clock has to stop with the win, or it could still run out during the victory panel.
    EXPECT_FALSE(clock->_isStartCountdown);
    EXPECT_FLOAT_EQ(BasketBall_CommonProgress::Instance()->MaxProgress, 5);
    // The bar moves towards the score over time, so it gets two seconds and a small tolerance.
    tw.StepSeconds(2);
    EXPECT_NEAR(BasketBall_CommonProgress::Instance()->_curProgress, 5, 0.1f);
    // A goal after the win must change nothing: not the score, not the message count, not the
    // stored level.
    MessageCenter::DispatchMessage(Msg::kScore, nullptr);
    EXPECT_EQ(ui->_curScore, 5);
    EXPECT_EQ(Dispatched("FinishCurLevel"), 1) << "a level is won once";
    EXPECT_EQ(Stored(), 2);
}

TEST_F(BasketballLevel, AWeakReleaseOnTheCourtThrowsNothing) {
    // 1080 x 1920 pixels: 100 per unit, so the press is exactly two units above the ball point.
    eng::Screen::SetSize(1920, 1080);
    Load();
    // Set again after the load so that the conversion below, which needs exactly 1080 by 1920,
    // does not depend on how the scene turned the screen.
    eng::Screen::SetSize(1080, 1920);
    tw.Step();
    Start();
    tw.Step(3);
    auto* ball = tw->FindComponent<BallCtrl>();
    ASSERT_NE(ball, nullptr);
    // World to pixels: times 100, plus half the screen. Two units above the ball give power 10 +
    // 1.5 * 2 = 13, and a throw needs more than 13.
    const eng::Vec2 at = eng::Vec2{ball->_ballPoint.x, ball->_ballPoint.y + 2} * 100 + eng::Vec2{540, 960};
    tw.PointerDown(at);
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 13);
    EXPECT_FALSE(ball->Dots().empty());
    tw.PointerUp(at);
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 10);
    tw.StepSeconds(1);
    EXPECT_FALSE(ball->_isShot);
    // No request for a next ball means that the same ball is still waiting to be aimed.
    EXPECT_EQ(Dispatched("NextBall"), 0);
}

TEST_F(BasketballLevel, AReleaseOverAButtonIsIgnoredAndThePowerCarriesIntoTheNextPress) {
    eng::Screen::SetSize(1920, 1080);
    Load();
    eng::Screen::SetSize(1080, 1920);
    tw.Step();
    Start();
    tw.Step(3);
    auto* ball = tw->FindComponent<BallCtrl>();
    ASSERT_NE(ball, nullptr);
    auto screen = [](eng::Vec2 w) { return w * 100 + eng::Vec2{540, 960}; };
    const eng::Vec2 press = screen({ball->_ballPoint.x, ball->_ballPoint.y + 3});
    // Looked up after the size is set, since the button's screen point depends on it.
    const eng::Vec2 pause = *eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *tw->Find("PauseButton"));
    tw.PointerDown(press);
    tw.Step();
    tw.PointerMove(pause);
    tw.Step();
    ASSERT_FALSE(ball->Dots().empty());
    // Read after the move because dragging changes the power; the value from the press would not
    // be the right one to compare.
    const float power = ball->_power;
    // The ball takes no notice of this release, so it neither throws nor resets the power to 10.
    tw.PointerUp(pause);
    tw.Step(2);
    EXPECT_FALSE(ball->Dots().empty()) << "the dots stay";
    EXPECT_FALSE(ball->_isFreezing);
    EXPECT_FLOAT_EQ(ball->_power, power);
    EXPECT_EQ(tw->Time().timeScale, 1.0f) << "a press that began on the court is no click on the button";
    tw.PointerDown(press);
    tw.Step();
    // The new press adds to what was left: 3 units above the ball give 1.5 * 3 = 4.5 on top of the
    // old power, not on top of 10.
    EXPECT_FLOAT_EQ(ball->_power, power + 1.5f * 3);
}

TEST_F(BasketballLevel, TheBonusPopsUpOverTheBackboardRisesFadesAndRestsAtScaleZeroAgain) {
    Load();
    Start();
    tw.Step(2);
    eng::Object* board = tw->FindWithTag("Backboard");
    ASSERT_NE(board, nullptr);
    MessageCenter::DispatchMessage(Msg::kCleanShot, MessageEntity(std::nullopt, 1));
    eng::Object& bonus = *ui->_goAddTime;
    auto* img = bonus.GetComponent<eng::Image>();
    EXPECT_EQ(img->sprite, "Sprites/basketball/bonus_plus4");
    // The canvas position is compared in screen pixels, so the point two units above the backboard
    // is converted through the camera first.
    const eng::Vec2 over = eng::Camera::Main()->WorldToScreenPoint(board->GetTransform().Position() + Vec3{0, 2, 0});
    EXPECT_NEAR(bonus.GetTransform().Position().x, over.x, 0.5f);
    EXPECT_NEAR(bonus.GetTransform().Position().y, over.y, 0.5f);
    // The three waits follow one animation: full size after 0.52 seconds, rising and fading at
    // 1.12, finished by 1.62.
    tw.StepSeconds(0.52f);
    EXPECT_NEAR(bonus.GetTransform().LocalScale().x, 1, 1e-3);
    tw.StepSeconds(0.6f);
    EXPECT_GT(bonus.GetTransform().Position().y, over.y + 10) << "rising";
    EXPECT_LT(img->color.a, 0.6f) << "fading";
    tw.StepSeconds(0.5f);
    EXPECT_EQ(bonus.GetTransform().LocalScale().x, 0);
    // Alpha is back at 1 while the scale of 0 hides the image. The same object is used again, and
    // a leftover alpha of 0 would make the next bonus invisible.
    EXPECT_EQ(img->color.a, 1);
    EXPECT_EQ(ui->_goCleanShot->GetTransform().LocalScale().x, 0);
}

} // namespace

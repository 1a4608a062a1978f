// The break reminder as a child meets it: play counted across scenes, the mascot at the next natural
// pause once the day's limit is up (never during a drag), then an entrance that stays blocked until the
// next day or until a grown-up passes the gate.
#include <gtest/gtest.h>

#include "engine/core/RunSettings.h"
#include "engine/platform/Statistics.h"
#include "game/core/MessageCenter.h"
#include "game/parents/BreakReminder.h"
#include "game/parents/GrownUpsCorner.h"
#include "game/parents/PlayTime.h"
#include "game/promotion/PromotionFixture.h"
#include "game/shell/EntranceMgr.h"
#include "support/ScopedTimeZone.h"

namespace {

using namespace std::chrono_literals;

// Must be the date the fixture's clock starts on, because the played seconds are stored under a
// key that ends with the day.
constexpr const char* kToday = "2026-12-25";

// The fixed zone makes the day in the stored key the same on any machine. With the clock following
// the frames, stepping the world for 30 seconds also moves the time of day by 30 seconds.
struct Break : promotest::Promotion {
    eng::test::ScopedTimeZone tz{"UTC"};
    Break() {
        // The run's clock starts on a known morning and follows the frames.
        eng::RunSettings::Get().fixedFrames = true;
        WallClock::SetRunStart(*WallClock::Parse("2026-12-25 09:00"));
        eng::Statistics::Main().Clear();
    }
    // The clock and the statistics are shared by the whole process, so they are put back for the
    // tests that follow.
    ~Break() override {
        eng::RunSettings::Get().fixedFrames = false;
        WallClock::SetRunStart(std::nullopt);
        eng::Statistics::Main().Clear();
    }
    /// A limit of 10 minutes with `seconds` of them played today.
    static void Limit10With(int seconds) {
        ASSERT_TRUE(PlayTime::Main().SetLimitMinutes(10));
        // Written straight into the day's counter. The limit is 10 * 60 = 600 seconds, so 590
        // leaves ten seconds of play and 600 means the limit is already reached.
        eng::KeyValueStore::Main().SetInt(std::string(PlayTime::kDayPrefix) + kToday, seconds);
    }
    void Entrance() {
        // Lets the cartoon play on each visit, as at the start of a run.
        EntranceMgr::_isPlayCartoon = false;
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step(2);
    }
    /// An arcade scene stand-in after the entrance (the reminder is kept from there).
    void Game() {
        Entrance();
        ASSERT_TRUE(tw.Load(nlohmann::json{{"objects", nlohmann::json::array({{{"name", "Field"}}})}}, "投篮游戏"));
        tw.Step(2);
    }
    // Asks exists() first, so Instance() is not called when there is no reminder; Reminding and
    // Blocking then read as false.
    BreakReminder* Reminder() { return BreakReminder::exists() ? BreakReminder::Instance() : nullptr; }
    bool Reminding() { return Reminder() && Reminder()->IsReminding(); }
    bool Blocking() { return Reminder() && Reminder()->IsBlocking(); }
    // Looks before each step, so it returns at once if the scene is already there, and once more
    // after the last step. The seconds are simulated time, counted in frames.
    bool StepUntilScene(const std::string& scene, float seconds) {
        for (float t = 0; t < seconds; t += eng::test::TestWorld::kFrame) {
            if (tw->ActiveSceneName() == scene) return true;
            tw.Step();
        }
        return tw->ActiveSceneName() == scene;
    }
};

// 30 seconds at the entrance and 30 at the chore selection make 60 under today's key. The
// tolerance of 1 covers the few extra frames around the loads.
TEST_F(Break, PlayIsCountedAcrossScenesAndStoredAtEachChange) {
    Entrance();
    tw.StepSeconds(30);
    ASSERT_TRUE(tw->LoadSceneNow("关卡选择"));
    tw.StepSeconds(30);
    ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
    tw.Step();
    EXPECT_NEAR(eng::KeyValueStore::Main().GetInt(std::string(PlayTime::kDayPrefix) + kToday), 60, 1)
        << "written when the scene changed, not only every half minute";
}

// 590 seconds played plus 15 more pass the limit of 600, yet nothing may happen until a game ends.
// The message is sent once while the finger is down, so the pause has to be remembered until the
// finger lifts.
TEST_F(Break, ComesAtEachGamesEndOnceTheLimitIsUpAndNeverDuringADrag) {
    struct Case {
        const char* message;
        const char* game;
    } cases[] = {{Msg::kFinishCurLevel, "投篮游戏"}, {Msg::kPillTrajectory, "药丸小游戏"}, {Msg::kPFOnStopTime, "保护企鹅"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        // Clears before Limit10With, which writes the day's counter into this same store.
        eng::KeyValueStore::Main().DeleteAll();
        eng::Statistics::Main().Clear();
        Limit10With(590);
        Game();
        tw.StepSeconds(15);
        EXPECT_FALSE(Reminding()) << "the limit is up, but this is no pause";
        tw.PointerDown({640, 360}); // a finger holds something as the game ends
        // Lets the press register before the game's end is announced.
        tw.Step();
        MessageCenter::DispatchMessage(c.message, nullptr);
        tw.StepSeconds(4);
        EXPECT_FALSE(Reminding()) << "not while the finger is down";
        tw.PointerUp({640, 360});
        tw.StepSeconds(0.2f);
        EXPECT_TRUE(Reminding());
        EXPECT_TRUE(tw->Find(BreakReminder::kReminderScreen));
        EXPECT_TRUE(eng::Log::Contains("break reminder: time for a break"));
        ASSERT_FALSE(eng::Statistics::Main().Entries().empty());
        // Game() loads 投篮游戏 in all three cases, so the name recorded has to follow from the
        // message, not from the active scene.
        EXPECT_EQ(eng::Statistics::Main().Entries().back().name, c.game) << "the game's end counts as its finish";

        EXPECT_TRUE(StepUntilScene("游戏入口", 12)) << "the game goes to the entrance after the line";
        tw.Step(2);
        EXPECT_TRUE(Blocking());
    }
}

TEST_F(Break, APauseBeforeTheLimitOrWithNoLimitPassesQuietly) {
    struct Case {
        const char* label;
        // In minutes, while played is in seconds. A limit of 0 means none, even after 3600
        // seconds; 20 minutes are 1200 seconds, so 600 plus the few played here stay well below.
        int limit;
        int played;
    } cases[] = {{"no limit", 0, 3600}, {"limit not reached", 20, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        eng::KeyValueStore::Main().DeleteAll();
        ASSERT_TRUE(PlayTime::Main().SetLimitMinutes(c.limit));
        eng::KeyValueStore::Main().SetInt(std::string(PlayTime::kDayPrefix) + kToday, c.played);
        Game();
        MessageCenter::DispatchMessage(Msg::kFinishCurLevel, nullptr);
        tw.StepSeconds(8);
        EXPECT_FALSE(Reminding());
        EXPECT_EQ(tw->ActiveSceneName(), "投篮游戏");
    }
}

// No end-of-game message is sent here: arriving at the chore selection is enough. The scene is
// loaded directly because the blocked entrance would take no tap.
TEST_F(Break, TheChoreSelectionAfterACelebrationIsAPause) {
    Limit10With(600);
    ASSERT_TRUE(PlayTime::Main().LimitReached());
    Entrance(); // blocked at once: the limit is up
    ASSERT_TRUE(Blocking());
    ASSERT_TRUE(tw->LoadSceneNow("关卡选择")); // as a celebration's end does
    tw.StepSeconds(1);
    EXPECT_TRUE(Reminding());
    EXPECT_TRUE(StepUntilScene("游戏入口", 12));
}

TEST_F(Break, TheBlockedEntranceTakesNoTapAndLiftsOnlyForAGrownUpOrTheNextDay) {
    Limit10With(600);
    Entrance();
    ASSERT_TRUE(Blocking());
    EXPECT_EQ(Played(BreakReminder::kBlockLine), 1) << "the mascot says it";
    tw.StepSeconds(15);
    EXPECT_EQ(Played("入口1"), 0) << "and nothing else: the cartoon's lines stop";
    Tap(Find("BtnStart"));
    tw.StepSeconds(2);
    EXPECT_EQ(tw->ActiveSceneName(), "游戏入口") << "the start button is under the block";
    // The baseline for the 30 seconds that follow, read from the store and not from the running
    // count.
    const int before = eng::KeyValueStore::Main().GetInt(std::string(PlayTime::kDayPrefix) + kToday);
    tw.StepSeconds(30);
    // Forces the count out to the store. Without it an unchanged value could just mean that
    // nothing had been written yet.
    PlayTime::Main().Save();
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt(std::string(PlayTime::kDayPrefix) + kToday), before) << "a break is no play";

    Tap(Find(BreakReminder::kGrownUpsButton));
    ASSERT_TRUE(ParentalGate::Open());
    Tap(GateDigit(-2));
    EXPECT_TRUE(Blocking()) << "a wrong digit lifts nothing";
    // The gate is asked for again from the block itself, so a wrong answer must leave the button
    // usable.
    Tap(Find(BreakReminder::kGrownUpsButton));
    PassGate();
    EXPECT_FALSE(Blocking());
    EXPECT_FALSE(tw->Find(BreakReminder::kBlockScreen));
    // The waiver is stored as a date, which ties it to this one day.
    EXPECT_EQ(eng::KeyValueStore::Main().GetString(PlayTime::kWaivedDayKey), kToday);
    ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
    tw.StepSeconds(2);
    EXPECT_FALSE(Blocking()) << "lifted for the rest of the day";
}

// 590 seconds plus 20 pass the limit while the corner is open. The block is held back, not
// dropped: it must appear within 1.5 seconds of the corner closing.
TEST_F(Break, TheLimitRunningOutAtTheEntranceBlocksItButNotUnderAGrownUpInTheCorner) {
    Limit10With(590);
    Entrance();
    GrownUpsCorner* corner = GrownUpsCorner::Show(tw.world());
    ASSERT_TRUE(corner);
    tw.StepSeconds(20);
    ASSERT_TRUE(PlayTime::Main().LimitReached());
    EXPECT_FALSE(Blocking()) << "a grown-up is choosing in the corner";
    corner->Close();
    tw.StepSeconds(1.5f);
    EXPECT_TRUE(Blocking());
}

// The 24th is a different day too, so a mere change of date must not lift the block; the date has
// to be later than the blocked one, as the 26th is.
TEST_F(Break, TheNextDayLiftsTheBlockAndAClockSetBackDoesNot) {
    Limit10With(600);
    Entrance();
    ASSERT_TRUE(Blocking());
    WallClock::SetRunStart(*WallClock::Parse("2026-12-24 09:00")); // the clock set back a day
    tw.StepSeconds(2);
    EXPECT_TRUE(Blocking());
    WallClock::SetRunStart(*WallClock::Parse("2026-12-26 07:00"));
    // The clock is moved while the entrance stays loaded, so the block has to notice the new day
    // by itself within these two seconds.
    tw.StepSeconds(2);
    EXPECT_FALSE(Blocking());
    EXPECT_FALSE(tw->Find(BreakReminder::kBlockScreen));
}

} // namespace

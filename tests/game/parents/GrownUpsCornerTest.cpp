// The grown-ups' corner as a parent meets it: from the entrance's settings, past the grown-up gate, the
// week's minutes and finished games, the break reminder's choice and clearing the history.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/Statistics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/parents/GrownUpsCorner.h"
#include "game/parents/PlayTime.h"
#include "game/promotion/PromotionFixture.h"
#include "game/shell/EntranceMgr.h"

namespace {

using namespace std::chrono_literals;

// The statistics and their clock are shared by the whole process. They are cleared before and
// after the test, and the destructor also takes back a clock set by Finished, so that no pinned
// time reaches the next test.
struct Corner : promotest::Promotion {
    Corner() { eng::Statistics::Main().Clear(); }
    ~Corner() override {
        eng::Statistics::Main().Clear();
        eng::Statistics::Main().SetClock({});
    }
    // The static flag may still be set from an earlier test, so it is reset before the scene
    // loads; the entrance then begins with its cartoon. BtnSkip has to come first, because the
    // settings button stays hidden until the cartoon is over.
    void OpenSettings() {
        EntranceMgr::_isPlayCartoon = false;
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step(2);
        Tap(Find("BtnSkip"));
        tw.StepSeconds(2);
        Tap(Find("BtnSettings"));
        tw.StepSeconds(0.6f);
    }
    // Expects the settings to be open already. The result is null when the gate did not lead to
    // the corner, so callers assert it before reading its fields.
    GrownUpsCorner* OpenCorner() {
        Tap(Find("BtnGrownUps"));
        PassGate();
        return tw->FindComponent<GrownUpsCorner>();
    }
    // A level finish recorded `daysAgo` days before now.
    static void Finished(const char* name, int daysAgo) {
        const auto at = std::chrono::system_clock::now() - std::chrono::hours(24 * daysAgo);
        // The lambda holds its own copy of `at`, so the clock stands still at that moment while
        // the entry is stamped. The empty clock afterwards keeps later entries, such as a
        // LevelStart, from landing in the past.
        eng::Statistics::Main().SetClock([at] { return at; });
        eng::Statistics::Main().LevelFinish(name);
        eng::Statistics::Main().SetClock({});
    }
    // Writes the store directly instead of playing frames. The stored unit is seconds: 12 minutes
    // go in as 720. The day comes from PlayTime's own Today, so the key matches the one the corner
    // looks up.
    static void Played(int daysAgo, int minutes) {
        const std::string day = PlayTime::AddDays(PlayTime::Main().Today(), -daysAgo);
        eng::KeyValueStore::Main().SetInt(std::string(PlayTime::kDayPrefix) + day, minutes * 60);
    }
    // A missing or hidden bar measures 0, so "no bar" and "a bar without height" compare alike.
    static float Height(const eng::Ref<eng::RectTransform>& bar) {
        return bar && bar->GetObject().ActiveInHierarchy() ? bar->Size().y : 0;
    }
};

TEST_F(Corner, OpensFromTheSettingsOnlyPastTheGrownUpGate) {
    ParentalGate::Install();
    OpenSettings();
    Tap(Find("BtnGrownUps"));
    ASSERT_TRUE(ParentalGate::Open()) << "the corner waits behind the gate";
    EXPECT_FALSE(tw->FindComponent<GrownUpsCorner>());
    Tap(GateDigit(-2));
    EXPECT_FALSE(ParentalGate::Open());
    // Two frames go by before looking, so a corner opened with a short delay would still be
    // caught.
    tw.Step(2);
    EXPECT_FALSE(tw->FindComponent<GrownUpsCorner>()) << "a wrong digit opens nothing";

    GrownUpsCorner* corner = OpenCorner();
    ASSERT_TRUE(corner);
    EXPECT_TRUE(eng::Log::Contains("grown-up gate passed: OpenGrownUpsCorner"));
    EXPECT_EQ(OutboundCalls(), 0) << "nothing leaves the device";
    Tap(Find(GrownUpsCorner::kClose));
    tw.Step(2);
    EXPECT_FALSE(tw->FindComponent<GrownUpsCorner>());
}

TEST_F(Corner, ShowsTheWeeksMinutesAndWhatWasFinishedWithItsPictures) {
    Played(0, 12);
    Played(1, 24);
    Played(6, 6);
    Played(7, 50); // a day older than the week
    Finished("清洁客厅", 0);
    Finished("清洁客厅", 1);
    Finished("投篮游戏", 3);
    Finished("清洁厕所", 8);                        // older than the week
    eng::Statistics::Main().LevelStart("保护企鹅"); // started, not finished
    OpenSettings();
    GrownUpsCorner* corner = OpenCorner();
    ASSERT_TRUE(corner);

    // The bars run from the oldest day to today: index 6 is today, 5 yesterday and 0 six days ago.
    // The 50 minutes of seven days ago have no place among them.
    ASSERT_EQ(corner->_bars.size(), 7u);
    EXPECT_EQ(corner->_minutes.back()->text, "12");
    EXPECT_EQ(corner->_minutes[5]->text, "24");
    EXPECT_EQ(corner->_minutes.front()->text, "6");
    EXPECT_EQ(corner->_minutes[3]->text, "0");
    EXPECT_FLOAT_EQ(Height(corner->_bars[3]), 0) << "no bar for a day without play";
    EXPECT_NEAR(Height(corner->_bars[5]), 2 * Height(corner->_bars[6]), 1) << "bars in proportion to the minutes";
    // The week's longest day is 24 minutes, so its bar takes 24/30, or 0.8, of the chart's height.
    // Had the 50 minutes of the older day been counted, the scale would have to reach higher and
    // this bar would be shorter.
    EXPECT_NEAR(Height(corner->_bars[5]), GrownUpsCorner::kChartHeight * 24 / 30, 1) << "the chart tops at a round 30";

    // Four finishes were recorded: one is too old, and two of the other three are the same level,
    // which leaves two cards. The repeated level shows its number of finishes as "× 2".
    ASSERT_EQ(corner->_finished.size(), 2u);
    EXPECT_EQ(corner->_finished[0]->sprite, "Sprites/select/card_living_room");
    EXPECT_EQ(corner->_finished[1]->sprite, "Sprites/minigames/icon_basketball");
    eng::Object* count = Under("Finished_清洁客厅", "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->GetComponent<eng::Text>()->text, "× 2");
}

TEST_F(Corner, TheReminderIsChosenThereAndShowsWhichIsOn) {
    OpenSettings();
    GrownUpsCorner* corner = OpenCorner();
    ASSERT_TRUE(corner);
    // Looks the button up again on each call, so it sees the sprite of that moment. A missing
    // button gives an empty name, which fails the comparison instead of crashing.
    auto face = [&](int minutes) {
        eng::Object* b = Find(GrownUpsCorner::kLimitButton + std::to_string(minutes));
        return b ? b->GetComponent<eng::Image>()->sprite : std::string();
    };
    EXPECT_EQ(face(0), "Sprites/shared/button_round_green") << "off by default";
    Tap(Find(std::string(GrownUpsCorner::kLimitButton) + "20"));
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt(PlayTime::kLimitKey), 20);
    EXPECT_EQ(face(20), "Sprites/shared/button_round_green");
    EXPECT_EQ(face(0), "Sprites/shared/button_round_blue");
    Tap(Find(std::string(GrownUpsCorner::kLimitButton) + "0"));
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt(PlayTime::kLimitKey), 0);
}

TEST_F(Corner, ClearingForgetsTheHistoryButNotTodaysCount) {
    Played(0, 12);
    Played(2, 30);
    Finished("清洁客厅", 0);
    Finished("投篮游戏", 2);
    OpenSettings();
    GrownUpsCorner* corner = OpenCorner();
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->_finished.size(), 2u);
    Tap(Find(GrownUpsCorner::kClear));
    EXPECT_TRUE(eng::Statistics::Main().Entries().empty());
    // The corner was not reopened after the tap, so its lists and labels must be redrawn in place,
    // not just the stored data emptied.
    EXPECT_TRUE(corner->_finished.empty());
    EXPECT_TRUE(tw->FindIncludingInactive("Nothing"));
    // Index 4 is two days ago, which held 30 minutes before the clearing.
    EXPECT_EQ(corner->_minutes[4]->text, "0");
    EXPECT_EQ(corner->_minutes.back()->text, "12") << "today still counts for the reminder";
    // The older day's key must be gone altogether, not merely set to 0.
    EXPECT_FALSE(
        eng::KeyValueStore::Main().HasKey(std::string(PlayTime::kDayPrefix) + PlayTime::AddDays(PlayTime::Main().Today(), -2)));
}

} // namespace

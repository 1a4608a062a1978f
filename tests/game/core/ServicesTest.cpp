/*
 * Checks the shared services around the games: delayed calls, scene requests, the activity bridge,
 * page analytics and level statistics. Effects that would leave the program are observed through
 * the journal, the log or a replaced callback. The statistics tests instead write a real temporary
 * file and open it a second time, so what they read back has come from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/platform/DesktopActivity.h"
#include "engine/platform/Statistics.h"
#include "game/core/SceneMgr.h"
#include "game/core/UI_Analytics.h"
#include "game/core/WaitToDoSomething.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

TEST(SingletonTest, InstanceMakesOneObjectNamedAfterTheClassAndComesBackAfterDestruction) {
    TestWorld tw;
    WaitToDoSomething* first = WaitToDoSomething::Instance();
    EXPECT_EQ(first->GetObject().Name(), "WaitToDoSomething");
    EXPECT_EQ(WaitToDoSomething::Instance(), first);
    EXPECT_TRUE(WaitToDoSomething::exists());
    // The object is gone once a frame has run, which is why exists() is asked after the step and
    // not straight after Destroy.
    tw->Destroy(first->GetObject());
    tw.Step();
    EXPECT_FALSE(WaitToDoSomething::exists());
    WaitToDoSomething* second = WaitToDoSomething::Instance();
    EXPECT_NE(second, nullptr);
    // One untagged object in the world means the second instance replaced the first and did not
    // join it.
    EXPECT_EQ(tw->FindAllWithTag("Untagged").size(), 1u);
}

TEST(WaitToDoSomethingTest, RunsAfterScaledTimeNeverInsideTheCallAndLogsTheDelay) {
    TestWorld tw;
    int runs = 0;
    // Even a delay of 0 waits for the next step. Callers can rely on the callback not running
    // before WaitForTimeToDo returns.
    WaitToDoSomething::Instance()->WaitForTimeToDo(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(eng::Log::Contains("等待0秒"));
    tw.Step();
    EXPECT_EQ(runs, 1);

    // Two seconds at scale 0 use up none of the 0.5 second delay. Back at scale 1, 0.45 seconds is
    // still too short and 0.45 + 0.1 = 0.55 is enough.
    tw->SetTimeScale(0);
    WaitToDoSomething::Instance()->WaitForTimeToDo(0.5f, [&] { ++runs; });
    EXPECT_TRUE(eng::Log::Contains("等待0.5秒"));
    tw.StepSeconds(2);
    EXPECT_EQ(runs, 1) << "frozen while the time scale is 0";
    tw->SetTimeScale(1);
    tw.StepSeconds(0.45f);
    EXPECT_EQ(runs, 1);
    tw.StepSeconds(0.1f);
    EXPECT_EQ(runs, 2);
    // An empty callback has to be tolerated when its time comes; the test only needs to get
    // through these steps.
    WaitToDoSomething::Instance()->WaitForTimeToDo(0.1f, nullptr);
    tw.StepSeconds(0.2f);
}

TEST(WaitToDoSomethingTest, PendingCallIsDroppedAtASceneChange) {
    TestWorld tw;
    tw.Load({{"objects", nlohmann::json::array()}}, "A");
    int runs = 0;
    WaitToDoSomething::Instance()->WaitForTimeToDo(0.2f, [&] { ++runs; });
    // Scene B arrives before the 0.2 seconds are over. The callback must not run later, since what
    // it refers to may have gone with scene A.
    tw.Load({{"objects", nlohmann::json::array()}}, "B");
    tw.StepSeconds(1);
    EXPECT_EQ(runs, 0);
}

TEST(SceneMgrTest, SecondRequestWinsAndTheScreenTurnsLandscape) {
    TestWorld tw;
    // Starting in portrait makes sure that the landscape result comes from the request and not
    // from the state before it.
    eng::Screen::SetOrientation(eng::Orientation::Portrait);
    SceneMgr::Instance().LoadNextScene("清洁客厅");
    SceneMgr::Instance().LoadNextScene("关卡选择");
    EXPECT_EQ(SceneMgr::Instance().SceneName, "关卡选择");
    EXPECT_EQ(eng::Screen::GetOrientation(), eng::Orientation::LandscapeLeft);
    EXPECT_GT(eng::Screen::Width(), eng::Screen::Height());
}

// Records activity calls instead of carrying them out.
struct RecordingOpen {
    std::vector<std::string> opened;
};

TEST(DesktopActivityTest, ValidatesWhatItOpensAndJournalsEveryCall) {
    TestWorld tw;
    auto desktop = std::make_unique<eng::DesktopActivity>();
    // The list is shared with the callback because the activity object moves into the bridge,
    // while the test still has to read what was opened.
    auto opened = std::make_shared<std::vector<std::string>>();
    desktop->open = [opened](const std::string& a) { opened->push_back(a); };
    // Install hands back the bridge that was active before. It is kept so that the last line can
    // restore it for later tests.
    auto previous = eng::ActivityBridge::Install(std::move(desktop));
    auto& act = eng::ActivityBridge::Current();
    act.Call("RateUs", {"com.littlehelpers.penguin"});
    act.Call("RateUs", {"bad; rm -rf /"});
    act.Call("RateUs", {"nodots"});
    act.Call("SendQQMsg", {"12345"});
    act.Call("SendQQMsg", {"12a45"});
    act.Call("LoadMyNativeAd");
    act.Call("ExitGame");
    // Seven calls are made, but only the dotted package name and the all-digit number open
    // anything. The journal still holds all seven, with rejected arguments unchanged, as entry 1
    // shows.
    ASSERT_EQ(opened->size(), 2u);
    EXPECT_EQ((*opened)[0], "https://play.google.com/store/apps/details?id=com.littlehelpers.penguin");
    EXPECT_NE((*opened)[1].find("uin=12345"), std::string::npos);
    EXPECT_EQ(eng::Journal::Activity().size(), 7u);
    EXPECT_EQ(eng::Journal::Activity()[1].args, nlohmann::json::array({"bad; rm -rf /"}));
    EXPECT_TRUE(tw->QuitRequested());
    eng::ActivityBridge::Install(std::move(previous));
}

TEST(DesktopActivityTest, PackageNameRule) {
    struct Case {
        const char* name;
        // A valid name has at least two parts separated by single dots. Here "a.b" passes with one
        // letter per part, "com.1app" fails on the leading digit and "com.app-x" on the hyphen.
        bool ok;
    } cases[] = {{"com.example.app", true}, {"a.b", true},       {"com.ex_1.A2", true}, {"single", false},
                 {"com..app", false},       {".com.app", false}, {"com.1app", false},   {"com.app-x", false},
                 {"com.app/../x", false},   {"", false}};
    for (const auto& c : cases) EXPECT_EQ(eng::DesktopActivity::IsValidPackageName(c.name), c.ok) << c.name;
}

TEST(UI_AnalyticsTest, PageNamesAndASecondInstanceIsDestroyed) {
    TestWorld tw;
    eng::Object& o = tw.Create("Analytics");
    auto* a = o.AddComponent<UI_Analytics>();
    a->eventTag = "LH";
    struct Case {
        const char* level;
        const char* page;
    } cases[] = {{"保护企鹅", "LH_Penguin"}, {"投篮游戏", "LH_Shoot"}, {"药丸小游戏", "LH_Default"}, {"", "LH_Default"}};
    // The page is the event tag, an underscore and a suffix for the level. Levels without a suffix
    // of their own, and the empty name, fall back to Default.
    for (const auto& c : cases) EXPECT_EQ(a->GetLevelName(c.level), c.page);
    // The reference turns false once its object is destroyed, so it can be tested after the step
    // where a plain pointer would dangle.
    eng::Ref<eng::Object> second(&tw.Create("Second"));
    second->AddComponent<UI_Analytics>()->eventTag = "XX";
    tw.Step();
    EXPECT_FALSE(second);
    // The journal then shows LH_Penguin and not XX_Penguin, so the first component remained the
    // instance.
    UI_Analytics::Instance()->PageBegin("保护企鹅");
    ASSERT_FALSE(eng::Journal::Activity().empty());
    EXPECT_EQ(eng::Journal::Activity().back().method, "PageBegin");
    EXPECT_EQ(eng::Journal::Activity().back().args, nlohmann::json::array({"LH_Penguin"}));
    EXPECT_TRUE(o.IsPersistent());
}

TEST(StatisticsTest, KeepsLevelStartsAndFinishesInTheDataFolder) {
    // The process id keeps test runs on the same machine from sharing a file, and the removal
    // clears a leftover from an earlier run.
    auto file = std::filesystem::temp_directory_path() / ("lh-stats-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    {
        // The inner scope destroys this object before the file is opened again, so the second one
        // cannot depend on its memory.
        eng::Statistics s;
        ASSERT_TRUE(s.Open(file));
        s.LevelStart("清洁客厅");
        s.LevelFinish("清洁客厅");
    }
    eng::Statistics again;
    ASSERT_TRUE(again.Open(file));
    auto e = again.Entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, "level_start");
    EXPECT_EQ(e[1].name, "清洁客厅");
    // Twenty characters is the length of a UTC stamp such as 2026-12-25T09:30:05Z: 10 for the
    // date, 8 for the time, plus T and Z.
    EXPECT_EQ(e[1].time.size(), 20u);
    std::filesystem::remove(file);
}

TEST(StatisticsTest, StampsWithItsClockAndClearsTheHistoryForGood) {
    using namespace std::chrono;
    auto file = std::filesystem::temp_directory_path() / ("lh-stats-clear-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    // A time in whole seconds, because the stored text has no fraction and the parsed value must
    // equal this one exactly.
    const system_clock::time_point at = sys_days(2026y / December / 25) + 9h + 30min + 5s;
    {
        eng::Statistics s;
        ASSERT_TRUE(s.Open(file));
        s.SetClock([at] { return at; });
        s.LevelFinish("清洁客厅");
        ASSERT_EQ(s.Entries().size(), 1u);
        EXPECT_EQ(s.Entries()[0].time, "2026-12-25T09:30:05Z");
        EXPECT_EQ(eng::Statistics::ParseTime(s.Entries()[0].time), at);
        EXPECT_TRUE(s.Clear());
        EXPECT_TRUE(s.Entries().empty());
        // Written after the clearing, so the reopened file must hold this entry alone: recording
        // goes on, and the old entry does not return.
        s.LevelFinish("投篮游戏");
    }
    eng::Statistics again;
    ASSERT_TRUE(again.Open(file));
    const auto e = again.Entries();
    ASSERT_EQ(e.size(), 1u) << "the cleared entry is gone from the file too";
    EXPECT_EQ(e[0].name, "投篮游戏");
    // Each text breaks one rule: empty, a space in place of T, a day February does not have, hour
    // 24, and a missing Z.
    for (const char* bad : {"", "2026-12-25 09:30:05Z", "2026-02-30T09:30:05Z", "2026-12-25T24:00:00Z", "2026-12-25T09:30:05"})
        EXPECT_FALSE(eng::Statistics::ParseTime(bad).has_value()) << bad;
    std::filesystem::remove(file);
}

} // namespace

/*
 * Checks the date parsing and clock used for the ad cut-off, the schedule reader over its document
 * layouts, and two earlier readers in UI_ShowAd. The schedule reader tests are plain text in,
 * entries out. The earlier readers need the whole fixture, with a schedule server and a clock
 * standing at noon on 1 June 2024, and their result is the isShowInterstitial flag plus lines in
 * the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "AdFixture.h"
#include "engine/core/RunSettings.h"
#include "game/ads/ScheduleReader.h"
#include "game/ads/WallClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TestWorld.h"

namespace {

using namespace std::chrono;
using Rules = ScheduleReader::Rules;
using Layout = ScheduleReader::Layout;

// Here the decision element sits directly in the app, with no group around it. The spelling
// plaform is part of the format that Layout::PlaformInApp reads, so it must stay as it is.
std::string OldApp(const std::string& name, const std::string& platform, const std::string& decision) {
    return "<app><name>" + name + "</name><plaform name=\"" + platform + "\">" + decision + "</plaform></app>";
}

using eng::test::ScopedTimeZone;

TEST(WallClock, ParsesCommonDateForms) {
    // With local time equal to UTC, the sys_days values serve as expected results without an
    // offset.
    const ScopedTimeZone utc("UTC0");
    const auto day = WallClock::TimePoint(sys_days(2024y / July / 1));
    struct Case {
        const char* text;
        std::optional<WallClock::TimePoint> at;
    };
    const Case cases[] = {
        {"2024-07-01", day},
        {"2024/7/1", day},
        {"  2024-07-01 ", day},
        {"2024-07-01 08:30", day + 8h + 30min},
        {"2024-07-01T08:30:15", day + 8h + 30min + 15s},
        {"2024-07-01 8:30:15Z", day + 8h + 30min + 15s},
        {"2024-02-29", WallClock::TimePoint(sys_days(2024y / February / 29))},
        {"2023-02-29", std::nullopt},
        {"2024-07-01 24:00", std::nullopt},
        {"2024-07-01 08:61", std::nullopt},
        {"2024-07/01", std::nullopt},
        {"2024-07-01 08", std::nullopt},
        {"2024-07-01 08:30 tomorrow", std::nullopt},
        {"24-07-01", std::nullopt},
        {"", std::nullopt},
    };
    // A refused text gives an empty optional, which equals std::nullopt, so one comparison covers
    // both kinds of case. 29 February passes for 2024 and is refused for 2023, which is not a leap
    // year.
    for (const Case& c : cases) EXPECT_EQ(WallClock::Parse(c.text), c.at) << c.text;
    // "Never" dates lie past what a nanosecond clock holds.
    EXPECT_GT(*WallClock::Parse("9999-12-31"), *WallClock::Parse("2262-04-12"));
    // A 64-bit count of nanoseconds from 1970 runs out in April 2262. With such ticks the year
    // 9999 would overflow and could compare as already past.
    EXPECT_GT(*WallClock::Parse("9999-12-31"), WallClock().Now());
}

TEST(WallClock, ReadsDatesAsLocalTimeUnlessMarkedUtc) {
    const auto noonUtc = WallClock::TimePoint(sys_days(2024y / July / 1)) + 12h;
    {
        // Zone strings of this form give the hours to add to reach UTC, so CST-8 means UTC+8.
        const ScopedTimeZone beijing("CST-8");
        EXPECT_EQ(WallClock::Parse("2024-07-01 20:00"), noonUtc) << "20:00 in UTC+8 is noon UTC";
        EXPECT_EQ(WallClock::Parse("2024-07-01 12:00Z"), noonUtc);
    }
    {
        // Summer time runs from the second Sunday of March to the first Sunday of November. 08:00
        // plus 4 hours in July and 07:00 plus 5 in January both give noon UTC, so the offset has
        // to follow the date being parsed.
        const ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(WallClock::Parse("2024-07-01 08:00"), noonUtc) << "summer time: UTC-4";
        EXPECT_EQ(WallClock::Parse("2024-01-01 07:00"), WallClock::TimePoint(sys_days(2024y / January / 1)) + 12h)
            << "winter time: UTC-5";
    }
}

TEST(WallClock, FollowsTheFramesInARunOfFixedFrames) {
    eng::test::TestWorld tw;
    eng::RunSettings::Get().fixedFrames = true;
    WallClock clock;
    const auto before = clock.Now();
    tw.Step(120, 1.0f / 60.0f);
    const auto after = clock.Now();
    tw.Step(60, 1.0f / 60.0f);
    const auto later = clock.Now();
    eng::RunSettings::Get().fixedFrames = false;
    // 120 frames of 1/60 s make 2 s, or 2000 ticks of a millisecond; the margin of 2 absorbs
    // rounding.
    EXPECT_NEAR(static_cast<double>((after - before).count()), 2000.0, 2.0) << "two seconds of frames, however fast they ran";
    EXPECT_NEAR(static_cast<double>((later - after).count()), 1000.0, 2.0);
}

TEST(ScheduleReader, ReadsBothFormsInDocumentOrder) {
    const std::string current = Schedule(App("littlehelpers", Platform("huawei", "hide") + Platform("oppo", "show")) +
                                         App("other", Platform("huawei", "show")) + "<group>" +
                                         App("littlehelpers", Platform("vivo", "<b>sh</b>ow")) + "</group>");
    // With the flag set, the app name is matched without regard to case, so LittleHelpers finds
    // littlehelpers. Three of the four platform elements belong to that app, the last of them
    // inside an extra group element.
    auto r = ScheduleReader::Read(current, Rules{Layout::PlatformInGroup, true}, "LittleHelpers");
    ASSERT_TRUE(r.Complete()) << r.stopped;
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].platform, "huawei");
    EXPECT_EQ(r.entries[1].decision, "show");
    EXPECT_EQ(r.entries[2].platform, "vivo");
    EXPECT_EQ(r.entries[2].decision, "show") << "all the text inside the element";

    const std::string earlier =
        "<apps>" + OldApp("littlehelpers", "huawei", "hide") + OldApp("other", "huawei", "show") + "</apps>";
    r = ScheduleReader::Read(earlier, Rules{Layout::PlaformInApp, true}, "LittleHelpers");
    ASSERT_TRUE(r.Complete());
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].decision, "hide");
    r = ScheduleReader::Read(earlier, Rules{Layout::PlaformInApp, false}, "LittleHelpers");
    EXPECT_TRUE(r.entries.empty()) << "the earliest form compares the name as set";
    r = ScheduleReader::Read(current, Rules{Layout::PlaformInApp, true}, "littlehelpers");
    EXPECT_FALSE(r.Complete()) << "an app without plaform";
}

TEST(ScheduleReader, SurvivesDeepNestingAndHugeDocuments) {
    std::string deep;
    // A reader that recursed once per level could exhaust the stack at this depth.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    deep += Platform("huawei", "hide");
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    auto r = ScheduleReader::Read(deep, Rules{}, "littlehelpers");
    EXPECT_FALSE(r.Complete()) << "its app entry has no name";
    EXPECT_TRUE(r.entries.empty());
}

TEST(ScheduleReader, DoesNotExpandEntities) {
    // Entity h stands for hide, so expanding it would change the decision, and x refers to a local
    // file.
    const std::string doc =
        "<?xml version=\"1.0\"?><!DOCTYPE apps [<!ENTITY h \"hide\"><!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
        Schedule(App("littlehelpers", Platform("huawei", "&h;&x;")));
    auto r = ScheduleReader::Read(doc, Rules{}, "littlehelpers");
    for (const auto& e : r.entries) EXPECT_FALSE(ScheduleReader::IsHide(e.decision)) << e.decision;
}

TEST(UI_ShowAdEarlierReaders, SecondReaderCountsAppsAndDecidesOnlyTheFlag) {
    AdFixture f;
    f.Serve("<apps>" + OldApp("littlehelpers", "huawei", "HIDE") + OldApp("littlehelpers", "oppo", "show") +
            OldApp("other", "huawei", "show") + "</apps>");
    f.RunReader(); // the reader in use finds no platform elements in this form
    EXPECT_TRUE(f.ad->isShowInterstitial);
    const bool miniGame = f.ad->isShowMiniGame;
    // Cleared so that the lines checked below come from the second reader.
    eng::Log::Clear();
    auto handle = f.ad->StartSequence(f.ad->InitDelayOnlien2());
    const auto deadline = steady_clock::now() + 20s;
    while (handle.Running() && steady_clock::now() < deadline) {
        // Polling lets the web answer arrive and the step moves the sequence on; the deadline
        // keeps a stuck reader from hanging the test.
        eng::WebClient::Main().Poll();
        f.tw.Step();
    }
    EXPECT_FALSE(f.ad->isShowInterstitial);
    EXPECT_EQ(f.ad->isShowMiniGame, miniGame);
    // Two of the three apps carry the configured name. Of those, only the huawei entry applies to
    // this platform, and its upper-case HIDE still counts as hide.
    EXPECT_TRUE(eng::Log::Contains("平台数量:2"));
    EXPECT_TRUE(eng::Log::Contains("读取到xml+p.plaform 平台:huawei  showORhide 显示:HIDE"));
    EXPECT_TRUE(eng::Log::Contains("逻辑判断结果+isShowInterstitial:False"));
    EXPECT_EQ(f.server.Requests(), 2);
}

TEST(UI_ShowAdEarlierReaders, EarliestReaderWaitsForItsAnswerAndClearsTheFlagOnAnyFailure) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* app;
        const char* date;
        bool interstitial;
        const char* line;
    };
    const std::string doc = "<apps>" + OldApp("littlehelpers", "huawei", "hide") + "</apps>";
    // The clock stands at 1 June 2024, so a cut-off of 2024-07-01 leaves the schedule in force,
    // while 2024-01-01 has passed and gives True in spite of the hide in the document.
    const Case cases[] = {
        {"hide", 200, doc, "littlehelpers", "2024-07-01", false, "p.plaform 平台:huawei  showORhide 显示:hide"},
        {"name compared as set", 200, doc, "LittleHelpers", "2024-07-01", true, "isShowInterstitial:True"},
        {"past cut-off", 200, doc, "littlehelpers", "2024-01-01", true, "isShowInterstitial:时间过了，直接默认设置True"},
        {"HTTP 500", 500, doc, "littlehelpers", "2024-07-01", false, "HTTP status 500 详情："},
        {"empty", 200, "", "littlehelpers", "2024-07-01", false, "网络出错不能：isShowInterstitialFalse"},
        {"malformed", 200, "<apps><app>", "littlehelpers", "2024-07-01", false, "XML格式错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdFixture f("huawei", c.app);
        f.Serve(c.body, c.status);
        f.ad->strDateTime = ""; // the reader in use stays out of the way
        f.RunReader();
        f.ad->strDateTime = c.date;
        // This call returns only once the answer has been handled, so the flag is read straight
        // after it with no polling or stepping.
        f.ad->InitDelayOnline();
        EXPECT_EQ(f.ad->isShowInterstitial, c.interstitial);
        EXPECT_TRUE(eng::Log::Contains(c.line)) << c.line;
    }
}

} // namespace

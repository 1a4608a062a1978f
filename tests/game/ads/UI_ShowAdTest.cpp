/*
 * Checks how UI_ShowAd turns a schedule fetched from a loopback server into isShowInterstitial and
 * isShowMiniGame, and how the first of these and a minimum interval decide whether a loaded ad is
 * shown. The schedule tests set the document, the cut-off or the address, let the reader run and
 * look at the flags, the request count and the log. Break then asks for an ad, and the recorded
 * activity calls tell loading from showing. The gating tests move the fixture's clock instead of
 * waiting. The last test does without the fixture and loads one scene twice.
 */
#include <gtest/gtest.h>

#include "AdFixture.h"

namespace {

using namespace std::chrono_literals;

// The served schedule says hide, so an ad that still shows proves the document was not used.
TEST(UI_ShowAdSchedule, PastCutOffMakesNoRequestAndAdsShow) {
    AdFixture f;
    f.Serve(Schedule(App("littlehelpers", Platform("huawei", "hide"))));
    f.ad->strDateTime = "2024-05-31 23:59:59";
    f.RunReader();
    EXPECT_EQ(f.server.Requests(), 0);
    EXPECT_TRUE(eng::Log::Contains("时间戳已经过期"));
    EXPECT_TRUE(f.ad->isShowInterstitial);
    EXPECT_FALSE(f.ad->isShowMiniGame) << "on huawei the entry stays hidden without a schedule";
    EXPECT_FALSE(f.miniGame->ActiveSelf());
    f.Break();
    EXPECT_EQ(AdFixture::Calls("LoadMyNativeAd"), 1);
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1);
    EXPECT_TRUE(eng::Log::Contains("弹插屏"));
}

// Pins the boundary: a cut-off in the same second as the clock already counts as past, so the
// comparison must include equality.
TEST(UI_ShowAdSchedule, CutOffEqualToNowCountsAsPast) {
    AdFixture f;
    f.Serve(Schedule(App("littlehelpers", Platform("huawei", "hide"))));
    f.ad->strDateTime = "2024-06-01T12:00:00Z";
    f.RunReader();
    EXPECT_EQ(f.server.Requests(), 0);
    EXPECT_TRUE(f.ad->isShowInterstitial);
}

TEST(UI_ShowAdSchedule, MatchingEntryDecides) {
    struct Case {
        const char* what;
        std::string document;
        const char* platform;
        const char* app;
        bool interstitial;
        bool miniGame; // isShowMiniGame, and the entry object's active flag
    };
    // The text hide switches interstitials off in any letter case; other text, even hidden, leaves
    // them on. Names are compared exactly, except that the component lower-cases its own app name:
    // LittleHelpers finds littlehelpers in the document, but not the other way round. The
    // mini-game starts hidden only for the exact platform huawei, and a matching entry other than
    // hide turns it on. A later hide does not take that back, so show followed by hide ends with
    // interstitials off and the mini-game on.
    const Case cases[] = {
        {"hide", Schedule(App("littlehelpers", Platform("huawei", "hide"))), "huawei", "littlehelpers", false, false},
        {"hide in capitals", Schedule(App("littlehelpers", Platform("huawei", "HIDE"))), "huawei", "littlehelpers", false, false},
        {"hide mixed, not huawei", Schedule(App("littlehelpers", Platform("oppo", "hIdE"))), "oppo", "littlehelpers", false,
         true},
        {"show on huawei shows the mini-game", Schedule(App("littlehelpers", Platform("huawei", "show"))), "huawei",
         "littlehelpers", true, true},
        {"any other text", Schedule(App("littlehelpers", Platform("huawei", "hidden"))), "huawei", "littlehelpers", true, true},
        {"last of two decides: hide", Schedule(App("littlehelpers", Platform("huawei", "show") + Platform("huawei", "hide"))),
         "huawei", "littlehelpers", false, true},
        {"last of two decides: show",
         Schedule(App("littlehelpers", Platform("huawei", "hide")) + App("littlehelpers", Platform("huawei", "show"))), "huawei",
         "littlehelpers", true, true},
        {"platform differing in case does not match", Schedule(App("littlehelpers", Platform("huawei", "hide"))), "Huawei",
         "littlehelpers", true, true},
        {"app name is lower-cased on the app's side", Schedule(App("littlehelpers", Platform("huawei", "hide"))), "huawei",
         "LittleHelpers", false, false},
        {"the document's name must be lower case", Schedule(App("LittleHelpers", Platform("huawei", "hide"))), "huawei",
         "littlehelpers", true, false},
        {"another app's entry", Schedule(App("otherapp", Platform("huawei", "hide"))), "huawei", "littlehelpers", true, false},
        {"another platform's entry", Schedule(App("littlehelpers", Platform("oppo", "hide"))), "huawei", "littlehelpers", true,
         false},
        {"no entries at all", Schedule(""), "huawei", "littlehelpers", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdFixture f(c.platform, c.app);
        f.Serve(c.document);
        f.RunReader();
        EXPECT_EQ(f.server.Requests(), 1);
        EXPECT_EQ(f.ad->isShowInterstitial, c.interstitial);
        EXPECT_EQ(f.ad->isShowMiniGame, c.miniGame);
        EXPECT_EQ(f.miniGame->ActiveSelf(), c.miniGame);
        EXPECT_TRUE(eng::Log::Contains(std::string("逻辑判断结果+isShowInterstitial:") + (c.interstitial ? "True" : "False")));
        f.Break();
        // Loading does not depend on the schedule: a row that hides ads still loads one. The flag
        // stops only the display.
        EXPECT_EQ(AdFixture::Calls("LoadMyNativeAd"), 1);
        EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), c.interstitial ? 1 : 0);
        EXPECT_EQ(eng::Log::Contains("网络时间戳未到"), !c.interstitial);
    }
}

TEST(UI_ShowAdSchedule, LogsEachMatchingPlatformWithItsDecision) {
    AdFixture f;
    f.Serve(Schedule(App("littlehelpers", Platform("huawei", "Hide") + Platform("oppo", "show"))));
    f.RunReader();
    // The value is logged as written, with its capital, although the decision ignores case.
    EXPECT_EQ(AdFixture::LinesWith("读取到平台:huawei  showORhide 显示:Hide"), 1);
    EXPECT_EQ(AdFixture::LinesWith("读取到平台:"), 1) << "only the entries of this platform";
    EXPECT_EQ(AdFixture::LinesWith("<platform name=\"huawei\">Hide</platform>"), 1) << "the received text is logged";
}

TEST(UI_ShowAdSchedule, FetchFailuresSwitchAdsOff) {
    // A status of 0 marks the rows that serve nothing and only change the address. The other rows
    // hand body and status to the server and leave path unused.
    struct Case {
        const char* what;
        std::string path; // served page, or a full address when it contains "://" or is not a path
        int status;
        std::string body;
        const char* line;
    };
    // Has to outlive the table, whose last row keeps a pointer into this string.
    const std::string error = "获取XML错误+isShowInterstitial = false+详情：";
    // The expected lines are fragments: onnect matches with a capital or a small c. The large body
    // has 1024 * 1024 + 1 = 1048577 bytes, a single byte over the limit.
    const Case cases[] = {
        {"HTTP 500", "/delayforall.xml", 500, "<apps/>", "HTTP status 500"},
        {"refused connection", ScheduleServer::RefusingUrl("/delayforall.xml"), 0, "", "onnect"},
        {"empty body", "/delayforall.xml", 200, "", "获取到的xml为空：isShowInterstitial：False"},
        {"body over 1 MiB", "/delayforall.xml", 200, std::string(1024 * 1024 + 1, ' '), "larger than"},
        {"not http", "ftp://127.0.0.1/delayforall.xml", 0, "", "only http and https"},
        {"file address", "file:///etc/passwd", 0, "", "only http and https"},
        {"address that does not parse", "http://exa mple.com/delayforall.xml", 0, "", "malformed address"},
        {"no address set", "", 0, "", "malformed address"},
        {"https to a server without TLS", "https-self", 0, "", error.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdFixture f;
        if (c.status) {
            f.Serve(c.body, c.status);
        } else if (c.path == "https-self") {
            // Swaps the leading four letters, http, for https, so a TLS connection is tried on a
            // server that speaks plain HTTP.
            f.ad->delayURL = "https" + f.server.Url("/delayforall.xml").substr(4);
        } else {
            f.ad->delayURL = c.path;
        }
        f.RunReader();
        EXPECT_FALSE(f.ad->isShowInterstitial);
        if (std::string(c.what) != "empty body") {
            EXPECT_EQ(AdFixture::LinesWith(error), 1);
        }
        EXPECT_TRUE(eng::Log::Contains(c.line)) << c.line;
        EXPECT_FALSE(eng::Log::Contains("逻辑判断结果"));
        // rfind with position 0 tests for a prefix. The ftp, file and malformed http rows get in
        // here: their addresses must be turned down before anything is sent.
        if (c.path.find("://") != std::string::npos && c.path.rfind("http://127.0.0.1", 0) != 0) {
            EXPECT_EQ(f.server.Requests(), 0);
        }
        f.Break();
        EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 0);
        EXPECT_TRUE(eng::Log::Contains("网络时间戳未到"));
    }
}

TEST(UI_ShowAdSchedule, UnreadableDocumentStopsTheReaderKeepingChangedFlags) {
    struct Case {
        const char* what;
        std::string document;
        bool interstitial;
        bool miniGame;
    };
    // Interstitials start on and the mini-game off, so any other result shows an entry that took
    // effect. A document that is not well-formed changes nothing, even with a good show entry
    // before the break, as in the row with two roots. In a well-formed one the entries apply one
    // by one until an unusable one: hide before a nameless platform leaves interstitials off, and
    // show before a nameless app turns the mini-game on, while the hide inside that app is not
    // applied.
    const Case cases[] = {
        {"malformed", "<apps><app><name>littlehelpers</name><platforms>" + Platform("huawei", "show"), true, false},
        {"not XML", "hide", true, false},
        {"two roots", Schedule(App("littlehelpers", Platform("huawei", "show"))) + "<apps/>", true, false},
        {"hide, then a platform without a name",
         Schedule(App("littlehelpers", Platform("huawei", "hide") + "<platform>show</platform>")), false, false},
        {"show, then an app entry without a name",
         Schedule(App("littlehelpers", Platform("huawei", "show")) + "<app><platforms>" + Platform("huawei", "hide") +
                  "</platforms></app>"),
         true, true},
        {"a platform right under the list", "<apps>" + Platform("huawei", "hide") + "</apps>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdFixture f;
        f.Serve(c.document);
        f.RunReader();
        EXPECT_EQ(f.ad->isShowInterstitial, c.interstitial);
        EXPECT_EQ(f.ad->isShowMiniGame, c.miniGame);
        EXPECT_EQ(f.miniGame->ActiveSelf(), c.miniGame);
        EXPECT_TRUE(eng::Log::Contains("读取XML中止"));
        EXPECT_FALSE(eng::Log::Contains("逻辑判断结果"));
    }
}

TEST(UI_ShowAdSchedule, CutOffThatDoesNotParseStopsBeforeFetching) {
    // Two of these look like dates but name no real day: month 13, and 30 February, which even the
    // leap year 2024 lacks.
    for (const char* date : {"", "soon", "2024-13-01", "2024-02-30", "01/07/2024"}) {
        SCOPED_TRACE(date);
        AdFixture f;
        f.Serve(Schedule(App("littlehelpers", Platform("huawei", "hide"))));
        f.ad->strDateTime = date;
        f.RunReader();
        EXPECT_EQ(f.server.Requests(), 0);
        EXPECT_TRUE(f.ad->isShowInterstitial);
        EXPECT_FALSE(f.ad->isShowMiniGame) << "the huawei step comes first";
    }
}

TEST(UI_ShowAdSchedule, FetchNeverHoldsUpTheFrameAndAdsShowUntilItEnds) {
    AdFixture f;
    // The answer is held for 500 ms and the three frames must be done within 300 ms, so a reader
    // that waited for it inside a frame would fail the time check.
    f.server.Serve("/delayforall.xml", {200, Schedule(App("littlehelpers", Platform("huawei", "hide"))), 500ms});
    const auto start = std::chrono::steady_clock::now();
    f.tw.Step(3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_TRUE(f.ad->IsReadingSchedule());
    f.Break();
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1) << "the flag is still true while the fetch runs";
    f.RunReader();
    EXPECT_FALSE(f.ad->isShowInterstitial);
}

TEST(UI_ShowAdSchedule, DestroyedWhileFetchingDropsItsRequest) {
    AdFixture f;
    f.server.Serve("/delayforall.xml", {200, Schedule(App("littlehelpers", Platform("huawei", "hide"))), 300ms});
    f.tw.Step(2);
    ASSERT_TRUE(f.ad->IsReadingSchedule());
    EXPECT_EQ(eng::WebClient::Main().Pending(), 1u);
    f.tw->Destroy(f.ad->GetObject());
    f.tw.Step();
    EXPECT_EQ(eng::WebClient::Main().Pending(), 0u);
    // Polls for 40 * 10 = 400 ms, longer than the server holds its answer, so a late delivery to
    // the destroyed component would fall inside this loop. There is no value to compare; the loop
    // only has to run through.
    for (int i = 0; i < 40; ++i) {
        eng::WebClient::Main().Poll();
        std::this_thread::sleep_for(10ms);
    }
}

TEST(UI_ShowAdGating, TwoBreaksTenSecondsApartShowOneAdAndLoadTwo) {
    AdFixture f;
    f.ad->strDateTime = "";
    f.RunReader();
    f.Break();
    // Counted from the first display, the breaks at 10 s and 30 s are dropped and the one at 31 s
    // shows, so the interval must be exceeded, not just reached. It runs from the last display:
    // measured from the last request, the break at 31 s would be only 1 s late and dropped too.
    f.now += 10s;
    f.Break();
    EXPECT_EQ(AdFixture::Calls("LoadMyNativeAd"), 2);
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1);
    EXPECT_EQ(AdFixture::LinesWith("网络时间戳未到"), 0) << "a request within the interval is dropped silently";
    f.now += 20s; // 30 s after the display: still within
    f.Break();
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1);
    f.now += 1s;
    f.Break();
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 2);
    EXPECT_EQ(AdFixture::Calls("LoadMyNativeAd"), 4);
}

TEST(UI_ShowAdGating, FirstDisplayIsNeverHeldBack) {
    // Any "now", even the clock's epoch, is long after "never".
    for (WallClock::TimePoint now :
         {WallClock::TimePoint{}, *WallClock::Parse("2024-06-01"), *WallClock::Parse("9999-12-31 23:59:59")}) {
        AdFixture f;
        f.ad->strDateTime = "";
        f.now = now;
        f.RunReader();
        f.Break();
        EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1);
    }
}

TEST(UI_ShowAdGating, BuildSwitchAndRefusalsWriteTheirLinesAndDoNotStartTheInterval) {
    AdFixture f;
    f.ad->strDateTime = "";
    f.RunReader();
    f.ad->isShowNative = false;
    f.Break();
    EXPECT_TRUE(eng::Log::Contains("已禁止广告"));
    f.ad->ShowNative();
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 0);

    f.ad->isShowNative = true;
    f.ad->isShowInterstitial = false;
    f.Break();
    EXPECT_TRUE(eng::Log::Contains("网络时间戳未到"));
    f.ad->isShowInterstitial = true;
    // Only 1 s after the refusals: had one of them started the interval, this break would be
    // dropped.
    f.now += 1s;
    f.Break();
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1) << "a refused request does not start the interval";
    EXPECT_EQ(AdFixture::Calls("LoadMyNativeAd"), 3);

    f.ad->HideNative();
    EXPECT_EQ(AdFixture::Calls("HideAllAds"), 1);
}

TEST(UI_ShowAdGating, ShowComesOnALaterDelayedCallNotInsideLoadNShow) {
    AdFixture f;
    f.ad->strDateTime = "";
    f.RunReader();
    // Loads at once and leaves the display to a delayed call, which is looked up by its name and
    // carried out in the next frame.
    f.ad->LoadNShow(false);
    EXPECT_EQ(AdFixture::Calls("LoadMyNativeAd"), 1);
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 0);
    EXPECT_TRUE(f.ad->IsInvoking("Invoke_ShowNativeAd"));
    f.tw.Step();
    EXPECT_EQ(AdFixture::Calls("ShowMyNativeAd"), 1);
}

TEST(UI_ShowAdLifetime, SecondCopyIsDestroyedAndTheFirstReadsOnceAndSurvivesSceneLoads) {
    // Declared first and so destroyed last: the scope outlives the world and the server.
    ActivityScope activity{std::make_unique<SilentActivity>()};
    eng::test::TestWorld tw;
    ScheduleServer server;
    server.Serve("/delayforall.xml", {200, Schedule(App("littlehelpers", Platform("huawei", "hide")))});
    // The cut-off in the year 9999 keeps the schedule in force whatever the day of the run, as no
    // fixture sets the clock here.
    const nlohmann::json gate = {{"name", "AdGate"},
                                 {"components",
                                  {{{"type", "UI_ShowAd"},
                                    {"strDateTime", "9999-01-01"},
                                    {"delayURL", server.Url("/delayforall.xml")},
                                    {"appName", "littlehelpers"},
                                    {"platformName", "huawei"}}}}};
    ASSERT_TRUE(tw.Load({{"objects", {gate}}}, "Entrance"));
    UI_ShowAd* first = UI_ShowAd::Instance();
    EXPECT_EQ(first->delayURL, server.Url("/delayforall.xml"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Steps before it tests, because the reader may not have begun until a frame has run. The
    // deadline keeps a fetch that does not end from hanging the test.
    do {
        eng::WebClient::Main().Poll();
        tw.Step();
    } while (first->IsReadingSchedule() && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(first->isShowInterstitial);

    // Brings a second AdGate, which must give way to the first. The request count of 1 below shows
    // that the copy fetched nothing.
    ASSERT_TRUE(tw.Load({{"objects", {gate}}}, "Entrance"));
    tw.Step(3);
    EXPECT_EQ(UI_ShowAd::Instance(), first);
    EXPECT_EQ(tw->FindComponents<UI_ShowAd>().size(), 1u);
    EXPECT_TRUE(first->GetObject().IsPersistent());
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_FALSE(first->isShowInterstitial) << "decided once per run";
}

} // namespace

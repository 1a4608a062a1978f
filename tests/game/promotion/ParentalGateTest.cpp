// The grown-up gate in front of every way out of the game, played on the entrance as a family meets it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "PromotionFixture.h"
#include "engine/ui/Text.h"
#include "game/promotion/MakerInfo.h"
#include "game/promotion/UIMoreGameItemMgr.h"
#include "game/shell/EntranceMgr.h"
#include "game/shell/UI_ExitGame.h"

namespace {

using promotest::Promotion;

// Adds the walks through the entrance to the Promotion fixture. Opening the scene does not set up
// the gate: the fixture clears it, so each test here calls ParentalGate::Install itself before it
// makes a call that should be held back.
struct Entrance : Promotion {
    /// The entrance as the first visit of a run shows it: the cartoon, skipped, then the rising row.
    void Open() {
        // The flag is static and outlives the world of a single test. Clearing it before the load
        // brings back the first visit, whose BtnSkip is tapped below.
        EntranceMgr::_isPlayCartoon = false;
        // A failed ASSERT in a helper returns from the helper only; the test that called Open
        // still goes on.
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step(2);
        Tap(Find("BtnSkip"));
        tw.StepSeconds(2);
    }
    void Settings(const std::string& panel) {
        Tap(Find("BtnSettings"));
        tw.StepSeconds(0.6f);
        // An empty name stops here, with the settings open and no panel chosen.
        if (panel.empty()) return;
        Tap(Under("SettingsPanel", panel));
        tw.StepSeconds(0.6f);
    }
    void Unfold() {
        Tap(Find("MoreGroup"));
        tw.StepSeconds(0.6f);
    }
    void FromThePanel() {
        Unfold();
        Tap(Find("BtnMoreGames"));
        tw.Step(2);
        Tap(Under("MoreGamePanel", "Group")->Children().at(0).get());
    }
};

// One row of the table is one way out: the steps that take it and the bridge method it must end
// in. The name becomes part of the test's name, so it has to be unique and made of plain letters
// and digits.
struct Caller {
    const char* name;
    const char* method;
    std::function<void(Entrance&)> act;
    // True leaves FirstOpenMore unset in the store, so the run counts as the first opening. Rows
    // that leave it out get false.
    bool firstOpen = false;
};

// Each lambda is handed the running test, so it acts in that test's own world. A new row gives two
// more tests, one for the passed gate and one for the refused one, and must lead to exactly one
// outbound call.
const Caller kCallers[] = {
    {"IconRow", "RateUs", [](Entrance& e) { e.Tap(e.tw->FindComponent<UIMoreGameItemMgr>()->_items[2].Get()); }},
    {"MoreGamesPanel", "RateUs", [](Entrance& e) { e.FromThePanel(); }},
    {"FirstOpenTipTimer", "RateUs",
     [](Entrance& e) {
         e.FromThePanel();
         // With FirstOpenMore unset, this row gives the panel another 4.2 seconds after the tap
         // before the gate is looked for.
         e.tw.StepSeconds(4.2f);
     },
     true},
    {"QuitDialogGoButton", "RateUs",
     [](Entrance& e) {
         e.BackKey();
         e.Tap(e.Find("GoButton"));
     }},
    {"RateCanvas", "RateMe",
     [](Entrance& e) {
         e.Settings("BtnRateUs");
         e.Tap(e.Find("LikeButton"));
     }},
    {"LikePanel", "RateMe",
     [](Entrance& e) {
         e.Settings("BtnLikeUs");
         e.Tap(e.Under("LikePanel", "BtnLike"));
     }},
    {"AboutWebPage", "OpenURL",
     [](Entrance& e) {
         e.Settings("BtnAbout");
         e.Tap(e.Under("AboutPanel", "关于我们"));
     }},
    {"AboutProtocol", "GoToProtocol",
     [](Entrance& e) {
         e.Settings("BtnAbout");
         e.Tap(e.Under("AboutPanel", "隐私协议"));
     }},
    {"ContactMail", "SendEmail",
     [](Entrance& e) {
         e.Settings("BtnContact");
         e.Tap(e.Under("ContactPanel", "BtnMail"));
     }},
    {"ContactChat", "SendQQMsg",
     [](Entrance& e) {
         e.Settings("BtnContact");
         e.Tap(e.Under("ContactPanel", "BtnChat"));
     }},
};

// Entrance already derives from ::testing::Test, so only WithParamInterface is added here;
// TestWithParam would bring in a second Test base.
class EveryWayOut : public Entrance, public ::testing::WithParamInterface<Caller> {
protected:
    // Brings the game to the moment just after the way out was taken. The order matters: the store
    // is written before the scene loads, and the gate is installed before the act makes its call.
    void Reach() {
        const Caller& c = GetParam();
        if (!c.firstOpen) eng::KeyValueStore::Main().SetString("FirstOpenMore", "NO");
        ParentalGate::Install();
        // Install sets the gate only if the project asks for it, so without this check a setting
        // turned off would show up later as a gate that does not open.
        ASSERT_TRUE(eng::ActivityBridge::HasOutboundGate()) << "the shipped project asks for the gate";
        Open();
        c.act(*this);
        tw.Step(2);
    }
};

TEST_P(EveryWayOut, WaitsForAGrownUpAndOnlyAPassedGateSendsTheCall) {
    Reach();
    ASSERT_TRUE(ParentalGate::Open()) << "the gate shows";
    EXPECT_EQ(OutboundCalls(), 0) << "nothing has left the game yet";
    PassGate();
    EXPECT_FALSE(ParentalGate::Open());
    // The two counts belong together: the first shows that the expected method was sent once, the
    // second that no other outbound call went with it.
    EXPECT_EQ(Calls(GetParam().method), 1);
    EXPECT_EQ(OutboundCalls(), 1);
    EXPECT_TRUE(eng::Log::Contains(std::string("grown-up gate passed: ") + GetParam().method));
}

// Both refusals run in the same world, one after the other, and Reach loads the entrance afresh
// for each.
TEST_P(EveryWayOut, AWrongDigitOrTheCloseButtonReturnsToTheGameWithNothingSent) {
    for (const bool wrongDigit : {true, false}) {
        SCOPED_TRACE(wrongDigit ? "wrong digit" : "close button");
        // Empties the journal so that OutboundCalls counts this round alone.
        eng::Journal::Clear();
        Reach();
        ParentalGate* gate = ParentalGate::Open();
        ASSERT_TRUE(gate);
        // 3.5 seconds is longer than the 3.2 that PassGate holds, so the refusal comes from the
        // digit and not from letting go too early.
        if (wrongDigit) Hold(GateDigit(-2), 3.5f);
        else Tap(&gate->_btnClose->GetObject());
        EXPECT_FALSE(ParentalGate::Open());
        // Leaves time for a call that might be sent late, after the gate has closed.
        tw.StepSeconds(5);
        EXPECT_EQ(OutboundCalls(), 0);
        EXPECT_TRUE(eng::Log::Contains(std::string("grown-up gate not passed: ") + GetParam().method + " not sent"));
    }
}

// Names each case after its row instead of its index, so a failure reads EveryWayOut with the
// caller's name.
INSTANTIATE_TEST_SUITE_P(Callers, EveryWayOut, ::testing::ValuesIn(kCallers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Entrance, LettingGoEarlyStartsTheHoldAgainAndASecondCallWhileOpenIsDropped) {
    ParentalGate::Install();
    eng::KeyValueStore::Main().SetString("FirstOpenMore", "NO");
    Open();
    Tap(tw->FindComponent<UIMoreGameItemMgr>()->_items[0].Get());
    ParentalGate* gate = ParentalGate::Open();
    ASSERT_TRUE(gate);
    Hold(GateDigit(-1), 2.0f);
    ASSERT_EQ(ParentalGate::Open(), gate) << "still asking";
    // The ring is back at zero as soon as the finger is up, so nothing of the first two seconds is
    // carried over.
    EXPECT_FLOAT_EQ(gate->_imgHold->fillAmount, 0);
    // A call made while the gate is up is dropped, not queued: after the pass below RateUs has
    // gone out once and RateMe not at all.
    eng::ActivityBridge::Current().Call("RateMe");
    EXPECT_TRUE(eng::Log::Contains("grown-up gate: already open; RateMe not sent"));
    // The two holds add up to 4 seconds, more than the 3.2 that pass in one go, so a gate that
    // summed them would have sent the call here.
    Hold(GateDigit(-1), 2.0f);
    EXPECT_EQ(OutboundCalls(), 0) << "two short holds are no three-second hold";
    PassGate();
    EXPECT_EQ(Calls("RateUs"), 1);
    EXPECT_EQ(Calls("RateMe"), 0);
}

// The quit dialog sets the time scale to 0. The hold still has to complete, which it can do only
// if the gate does not count its seconds in scaled time.
TEST_F(Entrance, TheGatePassesUnderTheFrozenQuitDialog) {
    ParentalGate::Install();
    Open();
    BackKey();
    Tap(Find("GoButton"));
    ASSERT_TRUE(ParentalGate::Open());
    EXPECT_EQ(tw->Time().timeScale, 0);
    PassGate();
    EXPECT_EQ(Calls("RateUs"), 1);
    // Passing the gate closes the gate alone; the dialog beneath it stays up.
    EXPECT_TRUE(UI_ExitGame::Instance()->IsShown());
}

TEST_F(Entrance, TheTaskNamesTheDigitInWordsInEachLanguageAndChangesEachTime) {
    const struct {
        const char* language;
        const char* seven;
    } cases[] = {{"Chinese", "「七」"}, {"English", "the seven"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageLocalization::IsChinese = std::string(c.language) == "Chinese";
        const std::string task = ParentalGate::TaskText(7);
        EXPECT_NE(task.find(c.seven), std::string::npos) << task;
        EXPECT_EQ(task.find('7'), std::string::npos) << "the digit itself is not written: " << task;
    }
    // The loop above ends with English set; the gate itself is then checked in the fixture's
    // Chinese.
    LanguageLocalization::IsChinese = true;
    ParentalGate::Install();
    Open();
    std::set<int> targets;
    std::set<std::vector<int>> layouts;
    std::map<int, int> spoken;
    // Twelve gates in a row, each opened by a call, examined and then refused. The sets collect
    // what was drawn, to be judged after the loop.
    for (int i = 0; i < 12; ++i) {
        eng::ActivityBridge::Current().Call("RateMe");
        tw.Step();
        ParentalGate* gate = ParentalGate::Open();
        ASSERT_TRUE(gate);
        const auto& digits = gate->Digits();
        ASSERT_EQ(digits.size(), 4u);
        EXPECT_EQ(std::set<int>(digits.begin(), digits.end()).size(), 4u) << "no digit twice";
        for (int d : digits) EXPECT_TRUE(d >= ParentalGate::kFirstDigit && d <= ParentalGate::kLastDigit);
        // The digit asked for has to be on one of the four buttons, or nobody could pass.
        EXPECT_NE(std::find(digits.begin(), digits.end(), gate->TargetDigit()), digits.end());
        EXPECT_EQ(gate->_txtTask->text, ParentalGate::TaskText(gate->TargetDigit()));
        // Played counts over the whole run, so the map holds how often each digit was spoken
        // before. If 5 is drawn in two rounds, the first expects 1 and the second 0 + 1 + 1 = 2.
        EXPECT_EQ(Played("家长验证_" + std::to_string(gate->TargetDigit())), spoken[gate->TargetDigit()] + 1)
            << "the task is spoken";
        ++spoken[gate->TargetDigit()];
        for (size_t b = 0; b < digits.size(); ++b)
            EXPECT_EQ(gate->_btnDigits[b]->GetObject().GetComponentInChildren<eng::Text>()->text, std::to_string(digits[b]));
        targets.insert(gate->TargetDigit());
        layouts.insert(digits);
        // Closes the gate, since the next round's call would be dropped while this one is open.
        gate->Refuse();
        tw.Step(2);
        eng::Journal::Clear();
    }
    // The bounds are loose because the draw is random: 3 different targets out of 12 rounds are
    // enough. Layouts are compared in order, so the same four digits on other buttons count as
    // another layout.
    EXPECT_GE(targets.size(), 3u) << "randomised each time";
    EXPECT_GE(layouts.size(), 6u);
}

// Lays a project.json with the gate turned off over the built assets for the length of one test.
struct ProjectWithoutGate : Promotion {
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lh-nogate-" + std::to_string(::getpid()));
    ProjectWithoutGate() {
        fs::create_directories(dir);
        std::ofstream(dir / "project.json") << R"({"parentalGate": false})";
        // The folder comes first, so its project.json is found before the built one, while other
        // assets still come from the built roots. MakerInfo has to reload after this, or it would
        // keep the setting it read earlier.
        eng::Resources::SetRoots({dir, eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
        MakerInfo::Reload();
    }
    ~ProjectWithoutGate() override {
        // Roots and MakerInfo are shared by the whole process. Both are put back before the folder
        // goes, so that later tests read the shipped setting again.
        eng::Resources::SetRoots({eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
        MakerInfo::Reload();
        fs::remove_all(dir);
    }
};

TEST_F(ProjectWithoutGate, TheSettingOffLetsEveryCallStraightThrough) {
    EXPECT_FALSE(MakerInfo::Get().parentalGate);
    eng::ActivityBridge::SetOutboundGate(&ParentalGate::Ask); // set before: Install clears it
    ParentalGate::Install();
    EXPECT_FALSE(eng::ActivityBridge::HasOutboundGate());
    for (const char* method : {"RateUs", "RateMe", "GoToProtocol", "SendEmail", "SendQQMsg", "OpenURL"})
        eng::ActivityBridge::Current().Call(method, nlohmann::json::array({"x"}));
    tw.Step(2);
    EXPECT_FALSE(ParentalGate::Open());
    // Each of the six methods is one that LeavesTheApp counts, so six calls in give six out.
    EXPECT_EQ(OutboundCalls(), 6);
}

TEST_F(Promotion, AGateWithoutItsPanelKeepsTheCall) {
    const auto roots = eng::Resources::Roots();
    tw->SetAssetsDir(fs::temp_directory_path() / "lh-no-templates-here");
    // The action to run after a pass calls ExitGame, a method unlike the one asked for. An empty
    // journal therefore shows that the action was not run, and the log line names RateMe.
    ParentalGate::Ask({"RateMe", nlohmann::json::array()}, [] { eng::ActivityBridge::Current().Call("ExitGame"); });
    tw.Step();
    EXPECT_FALSE(ParentalGate::Open());
    EXPECT_TRUE(eng::Journal::Activity().empty());
    EXPECT_TRUE(eng::Log::Contains("grown-up gate: the template ParentalGate is missing; RateMe not sent"));
}

} // namespace

// The entrance's promotion and info panels played from the start as a family would: each panel opened
// and pictured in both languages, and the grown-up gate passed and failed with committed scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace eng::test;

// Each step is about a sixtieth of a second. The trailing space matters, because callers append
// their further options directly to this text.
const char* const kRun = "--fixed-dt 0.0166667 ";

// Each comparison chain yields a bool that adds 0 or 1, so an entry counts once when its method is
// one of the six names and other activity is passed over. A dump with one RateUs and one unrelated
// call gives 1. A new way out of the game has to be added here, or the tests expecting 0 would not
// notice it.
int OutboundCalls(const json& dump) {
    int n = 0;
    for (const auto& a : dump["activity"]) {
        const std::string m = a["method"];
        n += m == "RateUs" || m == "RateMe" || m == "GoToProtocol" || m == "SendEmail" || m == "SendQQMsg" || m == "OpenURL";
    }
    return n;
}

TEST(PromotionPlaythrough, EveryPanelOpensFromTheEntranceAndIsPicturedInBothLanguages) {
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const fs::path dir = FreshTempDir(std::string("promotion-") + lang);
        // The folder is new for each language, so the second pass starts without the first one's
        // stored FirstOpenMore.
        const json dump = PlayScript(dir, "promotion_panels.json", kRun + std::string("--lang ") + lang);
        ASSERT_TRUE(dump.is_object());
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        for (const char* shot : {"entrance_row.png", "fold_out.png", "more_games.png", "first_open_tip.png", "gate_from_tip.png",
                                 "settings.png", "about.png", "contact.png", "like.png", "rate.png", "entrance_after.png"})
            EXPECT_TRUE(fs::exists(dir / shot)) << shot;
        EXPECT_EQ(dump["prefs"]["FirstOpenMore"], "NO");
        EXPECT_EQ(MessagesNamed(dump, "MoreOfUsCanvas_OpenApp").size(), 1u);
        EXPECT_EQ(CountLogged(dump, "grown-up gate: RateUs waits for a grown-up"), 1) << "the tip's timer asks the gate";
        EXPECT_EQ(CountLogged(dump, "grown-up gate not passed: RateUs not sent"), 1);
        EXPECT_EQ(OutboundCalls(dump), 0) << "the gate was closed, so nothing left the game";
        fs::remove_all(dir);
    }
}

// The gate's task is drawn at random: a first run opens it and reads from the dump which button is the
// right one; the same run (same seed) is played again with a press on the button chosen.
struct GateRun {
    // Kept so that PlayWithPress can repeat exactly these steps before adding its press.
    json steps;
    // Button indices, not digits; -1 means that no such button was found.
    int right = -1, wrong = -1;
};

// Learns the answer from the object dump: the gate's _target field gives the digit asked for, and
// the Text components under the buttons give the digit each one shows. Text and gate may come in
// any order, since the two are compared only after the loop.
GateRun OpenTheGate(const std::string& lang) {
    GateRun run;
    std::ifstream in(SourcePath("tests/playthrough/scripts") / "promotion_gate_open.json");
    run.steps = json::parse(in);
    const fs::path dir = FreshTempDir("gate-open-" + lang);
    const json dump = PlayScript(dir, "promotion_gate_open.json", kRun + std::string("--dump-objects --lang ") + lang);
    EXPECT_TRUE(fs::exists(dir / "gate.png"));
    EXPECT_EQ(OutboundCalls(dump), 0);
    int target = -1;
    std::map<int, int> digitOf; // button index -> digit shown
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        for (const auto& c : o["components"]) {
            if (c["type"] == "ParentalGate") target = c["fields"]["_target"];
            if (c["type"] == "Text" && path.find("ParentalGate") == 0 && path.find("/Digit") != std::string::npos) {
                // The 6 is the length of "/Digit", so at points to the character after it: a path
                // containing "/Digit2" fills digitOf[2]. One character is read, which limits the
                // index to 0 to 9.
                const size_t at = path.find("/Digit") + 6;
                digitOf[path[at] - '0'] = std::stoi(c["fields"]["text"].get<std::string>());
            }
        }
    }
    EXPECT_EQ(digitOf.size(), 4u);
    // With target 7 and buttons 0 to 3 showing 3, 7, 5 and 9, right becomes 1 and wrong becomes 3:
    // each mismatch overwrites the last, so the highest index stays.
    for (const auto& [index, digit] : digitOf) (digit == target ? run.right : run.wrong) = index;
    fs::remove_all(dir);
    return run;
}

// Replays the opening steps in a fresh folder with one press added. The language has to be the one
// given to OpenTheGate, so that the replay matches the run the indices came from.
json PlayWithPress(const GateRun& run, int button, float seconds, const std::string& name, const std::string& lang) {
    const fs::path dir = FreshTempDir("gate-" + name + "-" + lang);
    json steps = run.steps;
    steps.push_back({{"press", {{"field", "ParentalGate._btnDigits[" + std::to_string(button) + "]"}}}, {"seconds", seconds}});
    // Gives the game half a second after the release to act on the press before the picture and
    // the dump.
    steps.push_back({{"wait", 0.5}});
    steps.push_back({{"screenshot", "after.png"}});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game reads it.
    std::ofstream(dir / "script.json") << steps.dump(1);
    json dump = PlayGame(dir, kRun + std::string("--lang ") + lang + " --script " + (dir / "script.json").string());
    fs::remove_all(dir);
    return dump;
}

TEST(PromotionPlaythrough, OnlyAFullHoldOnTheNamedDigitOpensTheStore) {
    for (const std::string lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const GateRun run = OpenTheGate(lang);
        // An index of -1 would end up in the field path of the press, so the test stops here
        // instead.
        ASSERT_GE(run.right, 0);
        ASSERT_GE(run.wrong, 0);

        // 3.5 seconds is past the three-second hold; the early case below lets go of the same
        // button after 1.5.
        const json passed = PlayWithPress(run, run.right, 3.5f, "pass", lang);
        EXPECT_TRUE(passed["errors"].empty()) << passed["errors"].dump();
        // Asserted rather than expected, because back() on the next line needs an activity list
        // that is not empty.
        ASSERT_EQ(OutboundCalls(passed), 1);
        EXPECT_EQ(passed["activity"].back()["method"], "RateUs");
        EXPECT_EQ(CountLogged(passed, "grown-up gate passed: RateUs"), 1);

        const json wrong = PlayWithPress(run, run.wrong, 0.3f, "wrong", lang);
        EXPECT_EQ(OutboundCalls(wrong), 0);
        EXPECT_EQ(CountLogged(wrong, "grown-up gate not passed: RateUs not sent"), 1);

        const json early = PlayWithPress(run, run.right, 1.5f, "early", lang);
        EXPECT_EQ(OutboundCalls(early), 0) << "let go before three seconds";
    }
}

// Closing the gate logs the same line as a wrong digit, so the script's tap on the close button is
// what sets this case apart.
TEST(PromotionPlaythrough, TheGatesCloseButtonReturnsToTheGameWithNothingOpened) {
    const fs::path dir = FreshTempDir("gate-close");
    const json dump = PlayScript(dir, "promotion_gate_close.json", kRun);
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(OutboundCalls(dump), 0);
    EXPECT_EQ(CountLogged(dump, "grown-up gate not passed: RateUs not sent"), 1);
    EXPECT_TRUE(fs::exists(dir / "after_close.png"));
    fs::remove_all(dir);
}

} // namespace

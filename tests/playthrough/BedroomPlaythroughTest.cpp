// The bedroom played with its committed scripts: each chore on its own in both languages, the whole
// bedroom from the entrance to its celebration, and a chore left through the pause menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace eng::test;

// Looked up in the run's log through CountLogged, so the text has to follow the game's own log
// wording. If that wording changed, the expectation of one bed marker would fail, but the round
// test's expectation of zero desk markers would still pass; only the desk-left test, which wants
// one, would notice.
constexpr const char* kDoneBed = "床的标记换成 Sprites/shared/chore_badge_done";
constexpr const char* kDoneDesk = "书桌的标记换成 Sprites/shared/chore_badge_done";

void ExpectPictures(const fs::path& dir, const std::vector<std::string>& shots) {
    // A missing picture counts as 0 bytes, because fs::file_size would throw on it and end the
    // test. Each failure is reported with its path and the loop goes on to the next shot. The size
    // must be over 10000 bytes; a file of exactly 10000 fails.
    for (const auto& shot : shots) EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << dir / shot;
}

// Seconds of play at which a clip was started, in order.
std::vector<double> PlayTimes(const json& dump, const std::string& clip) {
    std::vector<double> out;
    // The audio list also holds other clips and may hold actions other than play, so both fields
    // are compared. Order is that of the dump, which lets callers treat index 1 as the second
    // start.
    for (const auto& e : dump["audio"])
        if (e["action"] == "play" && e["clip"] == clip) out.push_back(e["time"].get<double>());
    return out;
}

TEST(Bedroom, TheQuiltIsPulledStraightFoldedAndSmoothedInEitherLanguage) {
    for (const char* lang : {"zh", "en"}) {
        const fs::path dir = FreshTempDir(std::string("quilt-") + lang);
        const json dump = PlayScript(dir, "quilt_playthrough.json", std::string("--scene 叠被子 --fixed-dt 0.02 --lang ") + lang);
        // ASSERT leaves the whole test at once: the other language is not run and the directory
        // stays on disk. Failed EXPECTs carry on and still reach the remove_all at the end of the
        // loop.
        ASSERT_TRUE(dump.is_object()) << lang;
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        const auto steps = MessagesNamed(dump, "NEXT_STEP");
        // Has to be an ASSERT, since steps[0] is read next and an empty list has no such element.
        ASSERT_EQ(steps.size(), 1u) << "the three phases are one step, announced once";
        EXPECT_EQ(steps[0]["key"], "去除褶皱");
        const auto finished = MessagesNamed(dump, "FINISH_LEVEL");
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_TRUE(finished[0]["values"].is_null());
        EXPECT_GT(finished[0]["frame"].get<int>(), steps[0]["frame"].get<int>());
        // A sound for each phase, one for each of the nine wrinkles.
        EXPECT_EQ(CountPlayed(dump, "抖被子"), 1);
        EXPECT_EQ(CountPlayed(dump, "叠衣服1"), 2);
        // One pull and two folds, 1 + 2 = 3, matching the two clip counts above.
        EXPECT_EQ(CountLogged(dump, "播放每个步骤的音效"), 3);
        EXPECT_EQ(CountLogged(dump, "抚平被子音效"), 9);
        EXPECT_EQ(CountPlayed(dump, "扫把"), 9);
        EXPECT_EQ(CountPlayed(dump, "叠被子_开场"), 1);
        ExpectPictures(dir,
                       {"quilt-rumpled.png", "quilt-pull.png", "quilt-flat.png", "quilt-fold-half.png", "quilt-fold-quarter.png",
                        "quilt-smoothing.png", "quilt-smoothing-half.png", "quilt-sparkle.png", "quilt-finished.png"});
        fs::remove_all(dir);
    }
}

TEST(Bedroom, TheDrawerTakesFourteenThingsInFiveBatchesInEitherLanguage) {
    // Stays null until the first language has stored its messages, so it must live outside the
    // loop.
    json messages;
    for (const char* lang : {"zh", "en"}) {
        const fs::path dir = FreshTempDir(std::string("drawer-") + lang);
        const json dump =
            PlayScript(dir, "drawer_playthrough.json", std::string("--scene 整理抽屉 --fixed-dt 0.02 --lang ") + lang);
        ASSERT_TRUE(dump.is_object()) << lang;
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        // Agrees with the clip counts below: 4 + 2 + 6 + 2 = 14 things.
        EXPECT_EQ(MessagesNamed(dump, "FINISH_ONE_ITEM").size(), 14u);
        const auto finished = MessagesNamed(dump, "FINISH_LEVEL");
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_TRUE(finished[0]["values"].is_null());
        EXPECT_EQ(CountLogged(dump, "安装错误"), 0) << "every thing went in at the first try";
        // Four coins, two hair clips, three crayons and three notebooks, two rulers.
        EXPECT_EQ(CountPlayed(dump, "金币2"), 4);
        EXPECT_EQ(CountPlayed(dump, "其他物品1"), 2);
        // Crayons and notebooks share this clip, 3 + 3 = 6.
        EXPECT_EQ(CountPlayed(dump, "其他物品2"), 6);
        EXPECT_EQ(CountPlayed(dump, "其他物品3"), 2);
        EXPECT_EQ(CountPlayed(dump, "整理抽屉_开场"), 1);
        ExpectPictures(dir, {"drawer-start.png", "drawer-half-caption.png", "drawer-finished.png"});
        if (messages.is_null()) messages = dump["messages"];
        else EXPECT_EQ(dump["messages"], messages) << "the language changes nothing of the play";
        fs::remove_all(dir);
    }
}

// Each chore played once as the headless run draws and once as a window draws (every frame).
TEST(Bedroom, EachChorePlaysTheSameWithEveryFrameDrawn) {
    const std::pair<const char*, const char*> chores[] = {{"叠被子", "quilt_playthrough.json"},
                                                          {"整理抽屉", "drawer_playthrough.json"}};
    for (const auto& [scene, script] : chores) {
        const fs::path dir = FreshTempDir("bedroom-drawn");
        const std::string args = std::string("--scene ") + scene + " --fixed-dt 0.02";
        const json plain = PlayScript(dir, script, args);
        // The first run's store goes, so that the second starts from the same empty state.
        // Progress kept from the first run could change the messages and hide or fake a difference
        // in drawing.
        fs::remove_all(dir / "data");
        const json drawn = PlayScript(dir, script, args + " --draw-every-frame");
        ASSERT_TRUE(plain.is_object()) << scene;
        ASSERT_TRUE(drawn.is_object()) << scene;
        EXPECT_TRUE(drawn["errors"].empty()) << drawn["errors"].dump();
        // Messages carry their frame numbers, so equality covers the timing of the play as well as
        // its order.
        EXPECT_EQ(drawn["messages"], plain["messages"]) << scene << ": drawing every frame changes nothing of the play";
        fs::remove_all(dir);
    }
}

TEST(Bedroom, BothChoresFromTheSelectionEndInTheBedroomsCelebration) {
    const fs::path dir = FreshTempDir("bedroom-round");
    const json dump = PlayScript(dir, "bedroom_round.json", "--fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    const auto finished = MessagesNamed(dump, "FINISH_LEVEL");
    ASSERT_EQ(finished.size(), 2u) << "the quilt, then the drawer";
    // The quilt alone sends the child back to the hub 5 seconds later, where the bed is marked.
    const auto hubLines = PlayTimes(dump, "整理房间入口_开场");
    ASSERT_EQ(hubLines.size(), 2u);
    // Frames become seconds through the fixed step of 0.02, to be comparable with the audio times.
    // A finish at frame 1000 is 20.0 s, so the hub's second opening line must start between 25 and
    // 29 s. Changing --fixed-dt above means changing this factor too.
    const double quiltDone = finished[0]["frame"].get<int>() * 0.02;
    EXPECT_GT(hubLines[1] - quiltDone, 5.0);
    EXPECT_LT(hubLines[1] - quiltDone, 9.0) << "5 seconds, then the loading screen";
    EXPECT_EQ(CountLogged(dump, kDoneBed), 1);
    EXPECT_EQ(CountLogged(dump, kDoneDesk), 0);
    const auto ends = MessagesNamed(dump, "PLAY_GAMEEND_ANIM");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["key"], "整理房间");
    EXPECT_TRUE(ends[0]["values"].is_null());
    // At 0.02 s a step there are 50 frames a second, so 5 * 50 is the five-second wait and the 2
    // is slack for rounding. With the drawer finished at frame 3000, the celebration must come
    // after frame 3248.
    EXPECT_GT(ends[0]["frame"].get<int>(), finished[1]["frame"].get<int>() + 5 * 50 - 2);
    for (const char* line : {"整理房间1", "整理房间2", "整理房间3"}) EXPECT_EQ(CountPlayed(dump, line), 1) << line;
    EXPECT_EQ(CountPlayed(dump, "按钮3"), 3) << "the selection's button, then the bed and the desk";
    // Back in the selection, both chores start afresh.
    EXPECT_EQ(dump["scene"], "关卡选择");
    EXPECT_EQ(dump["prefs"]["叠被子"], 0);
    EXPECT_EQ(dump["prefs"]["整理抽屉"], 0);
    EXPECT_EQ(dump["prefs"]["GamePlayTimes"], 1);
    ExpectPictures(dir, {"bedroom-hub.png", "bedroom-hub-bed-done.png", "bedroom-celebration.png"});
    // The bedroom reports its start each time the hub opens, each chore its own, and one finish.
    const AppResult stats = RunApp("--stats --data-dir data", dir);
    ASSERT_EQ(stats.code, 0) << stats.output;
    std::map<std::string, int> reported;
    std::istringstream lines(stats.output);
    for (std::string line; std::getline(lines, line);) {
        // Only the text up to the first tab is cut off; later tabs stay in the key. A line "x,
        // tab, level_start, tab, 叠被子" is counted under "level_start, tab, 叠被子", and lines with no
        // tab are skipped. A key never reported reads as 0 below.
        const auto tab = line.find('\t');
        if (tab != std::string::npos) ++reported[line.substr(tab + 1)];
    }
    EXPECT_EQ(reported["level_start\t整理房间"], 2) << stats.output;
    EXPECT_EQ(reported["level_start\t叠被子"], 1) << stats.output;
    EXPECT_EQ(reported["level_start\t整理抽屉"], 1) << stats.output;
    EXPECT_EQ(reported["level_finish\t整理房间"], 1) << stats.output;
    fs::remove_all(dir);
}

// The single FINISH_LEVEL is the quilt's, yet the bedroom's celebration follows, so a chore counts
// once it has been opened. The desk's marker likewise appears with nothing put away.
TEST(Bedroom, ADeskOpenedAndLeftCountsSoTheQuiltEndsTheBedroom) {
    const fs::path dir = FreshTempDir("bedroom-desk-left");
    const json dump = PlayScript(dir, "bedroom_desk_left_then_quilt.json", "--fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_TRUE(MessagesNamed(dump, "FINISH_ONE_ITEM").empty()) << "nothing was put away";
    EXPECT_EQ(MessagesNamed(dump, "FINISH_LEVEL").size(), 1u);
    EXPECT_EQ(CountLogged(dump, kDoneDesk), 1) << "the pause menu leads back to the hub, the desk marked";
    const auto ends = MessagesNamed(dump, "PLAY_GAMEEND_ANIM");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["key"], "整理房间");
    EXPECT_EQ(dump["scene"], "关卡选择");
    // Both chores are reset after the celebration, including the desk that was only opened.
    EXPECT_EQ(dump["prefs"]["叠被子"], 0);
    EXPECT_EQ(dump["prefs"]["整理抽屉"], 0);
    ExpectPictures(dir, {"bedroom-hub-desk-begun.png"});
    fs::remove_all(dir);
}

} // namespace

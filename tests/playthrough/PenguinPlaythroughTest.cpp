// Plays the penguin puzzle "保护企鹅" with its committed scripts: every level won with its stored
// solution, and a lost level that earns the help picture through the video.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

nlohmann::json PlayPenguin(const fs::path& dir, const std::string& script, const std::string& extra = "") {
    return PlayScript(dir, script, "--scene 保护企鹅 --fixed-dt 0.02" + extra);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Happy(const nlohmann::json& dump) {
    int n = 0;
    for (const auto& m : MessagesNamed(dump, "PFOnPlayPenguinDb")) n += m["values"] == nlohmann::json::array({"Happy"});
    return n;
}

TEST(PenguinPlaythrough, EveryLevelIsWonWithItsStoredSolutionAndTheLastLeadsBackToTheFirst) {
    const fs::path dir = FreshTempDir("penguin-solutions");
    const auto dump = PlayPenguin(dir, "penguin_solutions.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(Happy(dump), 15) << "one victory per level";
    EXPECT_EQ(CountLogged(dump, "失败"), 0);
    EXPECT_EQ(CountLogged(dump, "初始化数据"), 1) << "a fresh folder gets its level file";
    // Each victory's next-level button unlocked the level after it; the fifteenth made the first current.
    EXPECT_EQ(dump["prefs"]["PFLevelIndex"], 0);
    for (int i = 1; i < 15; ++i) EXPECT_GE(dump["prefs"]["PFLevelBtn" + std::to_string(i)].get<int>(), 2) << i;
    EXPECT_EQ(dump["prefs"]["PFLevelBtn0"], 2) << "winning the last level unlocks the first again";
    // Quick solutions earn three stars each, and the file keeps its format.
    std::string expect = "\xEF\xBB\xBF{\"PFDatas\":[";
    for (int i = 0; i < 15; ++i) expect += (i ? "," : "") + std::string("{\"Level\":") + std::to_string(i) + ",\"Star\":3}";
    EXPECT_EQ(ReadAll(dir / "data" / "PFJsonConfig.Json"), expect + "]}");
    // The pictures the build takes from this same run.
    for (int n = 1; n <= 15; ++n) {
        const fs::path shot = dir / ("level_" + std::to_string(n) + ".png");
        EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 10000u) << shot;
    }
    fs::remove_all(dir);
}

TEST(PenguinPlaythrough, TheSunOverAnUnshadedPenguinLosesAndTwoTriesEarnTheHelpPicture) {
    const fs::path dir = FreshTempDir("penguin-help");
    const auto dump = PlayPenguin(dir, "penguin_help.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(CountLogged(dump, "失败"), 2);
    EXPECT_EQ(Happy(dump), 0);
    // The help asked for the video once; its continue message brought the solution picture.
    int videos = 0;
    for (const auto& a : dump["activity"]) videos += a["method"] == "ShowVideoAD";
    EXPECT_EQ(videos, 1) << "the second press shows the earned picture at once";
    EXPECT_EQ(MessagesNamed(dump, "MVContinuePFPenguin").size(), 1u);
    // Never won: the level file is still the fresh one, fifteen one-star entries.
    std::string fresh = "\xEF\xBB\xBF{\"PFDatas\":[";
    for (int i = 0; i < 15; ++i) fresh += (i ? "," : "") + std::string("{\"Level\":") + std::to_string(i) + ",\"Star\":1}";
    EXPECT_EQ(ReadAll(dir / "data" / "PFJsonConfig.Json"), fresh + "]}");
    EXPECT_EQ(dump["prefs"].value("PFLevelIndex", 0), 0) << "a failure never changes the level";
    for (const char* shot :
         {"penguin-tutorial.png", "penguin-sun.png", "penguin-lost.png", "penguin-title.png", "penguin-help-button.png",
          "penguin-video-panel.png", "penguin-solution.png", "penguin-solution-again.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
    fs::remove_all(dir);
}

TEST(PenguinPlaythrough, AWinUnlocksTheNextLevelThroughTheNextButtonAndTheListOpensIt) {
    const fs::path dir = FreshTempDir("penguin-unlock");
    const auto dump = PlayPenguin(dir, "penguin_unlock.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(Happy(dump), 1);
    // The list was shown twice: level 2's unlock played once (2 became 3), and its button opened it.
    EXPECT_EQ(dump["prefs"]["PFLevelBtn1"], 3);
    EXPECT_EQ(dump["prefs"]["PFLevelBtn0"], 3);
    EXPECT_FALSE(dump["prefs"].contains("PFLevelBtn2")) << "only the next-level button unlocks";
    EXPECT_EQ(dump["prefs"]["PFLevelIndex"], 1);
    EXPECT_EQ(MessagesNamed(dump, "PFOnStartTime").size(), 3u) << "level 1, level 2, level 2 again from the list";
    for (const char* shot :
         {"penguin-won.png", "penguin-level-list-unlock.png", "penguin-level-list.png", "penguin-level-list-again.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
    fs::remove_all(dir);
}

TEST(PenguinPlaythrough, PlaysTheSameWithEveryFrameDrawnAsAWindowDraws) {
    const fs::path dir = FreshTempDir("penguin-drawn");
    const auto plain = PlayPenguin(dir, "penguin_unlock.json");
    fs::remove_all(dir / "data");
    const auto drawn = PlayPenguin(dir, "penguin_unlock.json", " --draw-every-frame");
    ASSERT_TRUE(plain.is_object());
    ASSERT_TRUE(drawn.is_object());
    EXPECT_TRUE(drawn["errors"].empty()) << drawn["errors"].dump();
    EXPECT_EQ(drawn["messages"], plain["messages"]) << "drawing every frame changes nothing of the play";
    EXPECT_EQ(drawn["prefs"], plain["prefs"]);
    fs::remove_all(dir);
}

} // namespace

// Plays the shell's demo scene through the runner: a finished chore announced from a button, its
// celebration heard to the end, and the way on to the chore selection; a second run counts a second round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json PlayDemo(const fs::path& dir) {
    std::ofstream(dir / "script.json") << R"([{"frames": 5}, {"tap": {"object": "Chore_清洁客厅"}},
        {"until": {"scene": "SceneLoading"}, "timeout": 30}, {"frames": 5}])";
    return eng::test::PlayGame(dir, "--scene ShellDemo --fixed-dt 0.02 --script script.json");
}

TEST(ShellDemoCtrl, AFinishedChoreIsCelebratedWithItsThreeLinesAndLeadsToTheSelection) {
    const fs::path dir = eng::test::FreshTempDir("shell-demo");

    const auto dump = PlayDemo(dir);
    ASSERT_TRUE(dump.is_object());
    int ends = 0;
    for (const auto& m : dump["messages"])
        if (m["name"] == "PLAY_GAMEEND_ANIM") {
            EXPECT_EQ(m["key"], "清洁客厅");
            ++ends;
        }
    EXPECT_EQ(ends, 1);
    std::vector<std::string> lines;
    for (const auto& e : dump["audio"])
        if (e["action"] == "play" && e["source"] == "VoiceManager") lines.push_back(e["clip"]);
    EXPECT_EQ(lines, (std::vector<std::string>{"清洁客厅1", "清洁客厅2", "清洁客厅3"}));
    bool askedForAnAd = false;
    for (const auto& a : dump["activity"]) askedForAnAd |= a["method"] == "LoadMyNativeAd";
    EXPECT_TRUE(askedForAnAd);
    EXPECT_EQ(dump["scene"], "SceneLoading");
    EXPECT_EQ(dump["prefs"]["PlayTimes"], 1);
    EXPECT_EQ(dump["prefs"]["GamePlayTimes"], 1);

    const auto again = PlayDemo(dir);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["prefs"]["PlayTimes"], 1);
    EXPECT_EQ(again["prefs"]["GamePlayTimes"], 2);
    fs::remove_all(dir);
}

} // namespace

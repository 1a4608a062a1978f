// Plays the toilet "清洁厕所" from the entrance: the selection, the five stages with the committed script,
// the celebration and back to the selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

TEST(Toilet, PlaysFromTheSelectionThroughTheFiveStagesToTheCelebrationAndBack) {
    const fs::path dir = FreshTempDir("cesuo");
    const auto dump = PlayScript(dir, "cesuo_playthrough.json", "--fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(dump["scene"], "关卡选择");

    std::vector<std::string> order;
    for (const auto& m : dump["messages"]) {
        const std::string name = m["name"];
        // The shell's promotion messages (the row, the pause menu's pop-up timer) are not the chore's.
        if (name == "ShowMoreGameItem" || name.rfind("LoadMoreOfUs_", 0) == 0) continue;
        order.push_back(m["key"].is_string() ? name + " " + m["key"].get<std::string>() : name);
        EXPECT_TRUE(m["values"].is_null()) << name << " carries no values";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"NEXT_STEP 疏通", "喷完 洁厕剂", "完成刷厕所", "喷完 水", "完成擦水渍",
                                               "FINISH_LEVEL", "PLAY_GAMEEND_ANIM 清洁厕所"}));
    // Every sound of the chore, as often as the play calls for it: four plunger strokes and the drain,
    // one spray sound and one water sound per hold, a scrub per dirt spot, the sparkle.
    EXPECT_EQ(CountPlayed(dump, "吸盘"), 4);
    EXPECT_EQ(CountPlayed(dump, "下水"), 1);
    EXPECT_EQ(CountPlayed(dump, "喷雾调整前"), 2);
    EXPECT_EQ(CountPlayed(dump, "刷马桶"), 9);
    EXPECT_EQ(CountPlayed(dump, "冲水"), 2);
    EXPECT_EQ(CountPlayed(dump, "闪亮1"), 1);
    EXPECT_EQ(CountPlayed(dump, "清洁厕所_开场"), 1);
    for (const char* line : {"清洁厕所1", "清洁厕所2", "清洁厕所3"}) EXPECT_EQ(CountPlayed(dump, line), 1) << line;
    for (const char* shot : {"cesuo-opening.png", "cesuo-unblock.png", "cesuo-cleaner.png", "cesuo-brush.png", "cesuo-rinse.png",
                             "cesuo-dry.png", "cesuo-finished.png", "cesuo-celebration.png", "cesuo-selection.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
    fs::remove_all(dir);
}

// The scene's own part of the committed script, from its opening to the celebration's message, without
// screenshots: what a window draws frame by frame.
nlohmann::json SceneOnlyScript() {
    std::ifstream in(SourcePath("tests/playthrough/scripts/cesuo_playthrough.json"));
    const auto full = nlohmann::json::parse(in, nullptr, false);
    nlohmann::json out = nlohmann::json::array();
    bool inScene = false;
    for (const auto& step : full) {
        if (!inScene) {
            inScene = step.contains("until") && step["until"].value("scene", "") == "清洁厕所";
            continue;
        }
        if (!step.contains("screenshot")) out.push_back(step);
        if (step.contains("until") && step["until"].value("message", "") == "PLAY_GAMEEND_ANIM") break;
    }
    return out;
}

TEST(Toilet, PlaysTheSameWithEveryFrameDrawnAsAWindowDraws) {
    const fs::path dir = FreshTempDir("cesuo-drawn");
    std::ofstream(dir / "scene.json") << SceneOnlyScript().dump(1);
    const auto plain = PlayGame(dir, "--scene 清洁厕所 --fixed-dt 0.02 --script scene.json");
    fs::remove_all(dir / "data");
    const auto drawn = PlayGame(dir, "--scene 清洁厕所 --fixed-dt 0.02 --draw-every-frame --script scene.json");
    ASSERT_TRUE(plain.is_object());
    ASSERT_TRUE(drawn.is_object());
    EXPECT_TRUE(drawn["errors"].empty()) << drawn["errors"].dump();
    EXPECT_EQ(MessagesNamed(plain, "PLAY_GAMEEND_ANIM").size(), 1u) << "the scene alone plays to its end";
    EXPECT_EQ(drawn["messages"], plain["messages"]) << "drawing every frame changes nothing of the play";
    fs::remove_all(dir);
}

} // namespace

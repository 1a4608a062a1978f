// Plays the laundry "洗衣服" through with its input script: sorting, the coloured wash, on to the hanging.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

TEST(Laundry, PlaysFromTheFirstPieceToTheHanging) {
    const fs::path dir = FreshTempDir("xiyifu");
    const auto dump = PlayScript(dir, "xiyifu_playthrough.json", "--scene 洗衣服 --fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    std::vector<std::string> order;
    int white = 0, color = 0;
    for (const auto& m : dump["messages"]) {
        const std::string name = m["name"];
        if (name == "衣服分类") (m["key"] == "White" ? white : color)++;
        else order.push_back(name);
    }
    EXPECT_EQ(white, 3);
    EXPECT_EQ(color, 6);
    EXPECT_EQ(order,
              (std::vector<std::string>{"FINISH_LEVEL", "洗衣服", "加洗衣液", "倒完洗衣液", "开启洗衣机", "FINISH_LEVEL"}));
    // It ends by loading the hanging scene through the loading screen; laundry keeps nothing.
    EXPECT_EQ(dump["scene"], "SceneLoading");
    EXPECT_EQ(CountPlayed(dump, "洗衣服_开场"), 1);
    EXPECT_EQ(CountLogged(dump, "叠衣服1"), 9);
    EXPECT_EQ(CountLogged(dump, "叠衣服3"), 1);
    EXPECT_EQ(CountLogged(dump, "门打开"), 2) << "the door shuts, and opens at the end";
    EXPECT_EQ(CountLogged(dump, "洗衣"), 1);
    for (const char* shot : {"xiyifu-sorting.png", "xiyifu-sorting-half.png", "xiyifu-washing.png", "xiyifu-pouring.png",
                             "xiyifu-running.png", "xiyifu-done.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    fs::remove_all(dir);
}

// The whole laundry story from the entrance: the selection's laundry button, the wash, the loading screen on to the
// hanging, its celebration, and back to the selection.
TEST(Laundry, TheWholeStoryFromTheSelectionToTheCelebration) {
    const fs::path dir = FreshTempDir("laundry-round");
    const auto dump =
        PlayGame(dir, "--fixed-dt 0.02 --script " + SourcePath("tests/playthrough/scripts/laundry_round.json").string());
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(dump["scene"], "关卡选择");
    int ends = 0;
    for (const auto& m : dump["messages"])
        if (m["name"] == "PLAY_GAMEEND_ANIM") {
            EXPECT_EQ(m["key"], "晾洗衣服");
            ++ends;
        }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(fs::exists(dir / "laundry-celebration.png"));
    fs::remove_all(dir);
}

} // namespace

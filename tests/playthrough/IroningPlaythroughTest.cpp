// Plays the ironing and folding "烫叠衣服" through with its input script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

TEST(Ironing, PlaysThreeGarmentsIronedAndThreeFoldedToTheCelebrationKey) {
    const fs::path dir = FreshTempDir("tangdie");
    const auto dump = PlayScript(dir, "tangdie_playthrough.json", "--scene 烫叠衣服 --fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    std::vector<std::string> order;
    // Every message name is kept, without a filter, so an extra, missing or swapped message
    // anywhere in the run fails the comparison below.
    for (const auto& m : dump["messages"]) order.push_back(m["name"]);
    // Ironing gives three pairs of FINISH_LEVEL and NEXT_CLOTHE, one per garment; folding gives
    // three NEXT_STEP and then a single FINISH_LEVEL, ahead of the celebration message.
    EXPECT_EQ(order, (std::vector<std::string>{"FINISH_LEVEL", "NEXT_CLOTHE", "FINISH_LEVEL", "NEXT_CLOTHE", "FINISH_LEVEL",
                                               "NEXT_CLOTHE", "NEXT_STEP", "NEXT_STEP", "NEXT_STEP", "FINISH_LEVEL",
                                               "PLAY_GAMEEND_ANIM"}));
    EXPECT_EQ(dump["messages"].back()["key"], "烫叠衣服");
    EXPECT_EQ(CountLogged(dump, "熨斗碰到碰撞点音效"), 30) << "ten spots on each of three garments";
    EXPECT_EQ(CountLogged(dump, "衣服入场音效"), 2);
    EXPECT_EQ(CountPlayed(dump, "烫叠衣服_开场"), 1);
    for (const char* shot :
         {"tang-start.png", "tang-ironed.png", "tang-fold-start.png", "tang-fold-half.png", "tang-folded.png", "tang-done.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    // A failed ASSERT returns before this line, so the run's folder stays on disk; failed EXPECTs
    // still reach it and the folder is removed.
    fs::remove_all(dir);
}

} // namespace

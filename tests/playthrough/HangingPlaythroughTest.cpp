// Plays the hanging "晾衣服" through with its input script: five pieces, the line slides, five more.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

TEST(Hanging, PlaysFromTheFirstPieceToTheCelebrationKey) {
    const fs::path dir = FreshTempDir("liangyifu");
    const auto dump = PlayScript(dir, "liangyifu_playthrough.json", "--scene 晾衣服 --fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    int hung = 0, ends = 0;
    for (const auto& m : dump["messages"]) {
        if (m["name"] == "FINISH_ONE_ITEM") ++hung;
        if (m["name"] == "PLAY_GAMEEND_ANIM") {
            // The key 晾洗衣服 differs from the scene's name 晾衣服. This check runs only when the
            // message arrives, so the count of ends below is what proves that it came.
            EXPECT_EQ(m["key"], "晾洗衣服");
            ++ends;
        }
    }
    // Five pieces before the slide and five after it give ten FINISH_ONE_ITEM messages. The
    // hanging sound is counted on its own below, so a piece hung silently or with a doubled sound
    // still fails.
    EXPECT_EQ(hung, 10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(CountLogged(dump, "绳子移动音效"), 1);
    EXPECT_EQ(CountLogged(dump, "挂衣服音效"), 10);
    EXPECT_EQ(CountPlayed(dump, "晾衣服_开场"), 1);
    for (const char* shot : {"liang-start.png", "liang-half.png", "liang-slid.png", "liang-done.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    fs::remove_all(dir);
}

} // namespace

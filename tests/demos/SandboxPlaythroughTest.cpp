// Plays the framework sandbox scene through with its input script, as a tester would by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

// The game runs once in a fresh folder, and its dump and screenshots are all that gets checked.
// The bus messages give the order of the steps and the counts of finished items and levels, while
// the log shows whether the drawing pieces did anything. The dump must be an object before it is
// indexed, so a failed run stops at that first check, which also leaves the folder in place.
TEST(FrameworkSandbox, PlaysThroughEveryPieceWithItsScript) {
    const fs::path dir = eng::test::FreshTempDir("sandbox");
    const fs::path script = eng::test::SourcePath("tests/demos/data/sandbox_playthrough.json");
    // One physics step per frame, so that the line's presses (read in the physics steps) are all seen.
    const auto dump = eng::test::PlayGame(dir, "--scene FrameworkSandbox --fixed-dt 0.02 --script '" + script.string() + "'");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    std::vector<std::string> steps;
    int items = 0, finished = 0;
    for (const auto& m : dump["messages"]) {
        if (m["name"] == "NEXT_STEP") steps.push_back(m["key"].get<std::string>());
        if (m["name"] == "FINISH_ONE_ITEM") ++items;
        if (m["name"] == "FINISH_LEVEL") ++finished;
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"sandbox left", "sandbox right", "sandbox up", "sandbox down", "sandbox hold",
                                               "sandbox turn"}));
    EXPECT_EQ(items, 2);
    EXPECT_EQ(finished, 1);
    bool stroke = false, line = false;
    for (const auto& l : dump["log"]) {
        const std::string s = l.get<std::string>();
        // rfind with position 0 matches only at the start of the string, so this is a prefix test.
        stroke = stroke || s.rfind("sandbox: stroke of ", 0) == 0;
        // A line pulled to 0 points is logged with the same prefix, so that exact text is
        // excluded: only a pull that gave some points counts.
        line = line || (s.rfind("sandbox: line pulled to ", 0) == 0 && s != "sandbox: line pulled to 0 points");
    }
    EXPECT_TRUE(stroke) << "a stroke was painted";
    EXPECT_TRUE(line) << "the line was pulled";
    for (const char* shot : {"sandbox-start.png", "sandbox-steps.png", "sandbox-end.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
    fs::remove_all(dir);
}

} // namespace

// Plays the living room "清洁客厅" through with its input script, then opens it again with the same store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

fs::path Scripts() { return fs::path(LH_ASSETS_DIR).parent_path() / "tests/playthrough/scripts"; }

// Runs the game in dir on the living room with a script; returns the dump (null on a failed run).
nlohmann::json Play(const fs::path& dir, const std::string& script) {
    const char* app = std::getenv("LH_APP");
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(app ? app : LH_APP_PATH) +
                            "' --headless --scene 清洁客厅 --fixed-dt 0.02 --data-dir data --script '" +
                            (Scripts() / script).string() + "' --dump-state dump.json 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::ifstream in(dir / "dump.json");
    return nlohmann::json::parse(in, nullptr, false);
}

int Count(const nlohmann::json& lines, const std::string& text) {
    int n = 0;
    for (const auto& l : lines) n += l.get<std::string>() == text;
    return n;
}

TEST(LivingRoom, PlaysFromTheFirstButtonToTheEndAndIsRememberedNextTime) {
    const fs::path dir = fs::temp_directory_path() / ("lh-keting-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    const auto dump = Play(dir, "keting_playthrough.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    int finished = 0, rubbish = 0, ends = 0;
    std::vector<std::string> order;
    for (const auto& m : dump["messages"]) {
        const std::string name = m["name"];
        if (name == "FINISH_LEVEL") {
            EXPECT_EQ(m["values"], nlohmann::json::array({1})) << "every sub-chore sparkles with particle system 1";
            ++finished;
        }
        if (name == "捡垃圾") ++rubbish;
        if (name == "PLAY_GAMEEND_ANIM") {
            EXPECT_EQ(m["key"], "清洁客厅");
            EXPECT_TRUE(m["values"].is_null());
            ++ends;
        }
        if (name == "FINISH_LEVEL" || name == "喷完清洁剂" || name == "返回客厅" || name == "PLAY_GAMEEND_ANIM") order.push_back(name);
    }
    EXPECT_EQ(rubbish, 7);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"FINISH_LEVEL", "喷完清洁剂", "FINISH_LEVEL", "返回客厅", "FINISH_LEVEL", "返回客厅",
                                               "PLAY_GAMEEND_ANIM"}));
    EXPECT_EQ(dump["prefs"]["KeTingFinish"], 1);
    // Every effect the room plays, each time it should: four paper pieces, three bottles, nine wipes,
    // nine spots vacuumed, three button presses.
    const auto& log = dump["log"];
    EXPECT_EQ(Count(log, "垃圾纸巾"), 4);
    EXPECT_EQ(Count(log, "垃圾瓶子"), 3);
    EXPECT_EQ(Count(log, "扫把"), 9);
    EXPECT_EQ(Count(log, "扫把2"), 9);
    EXPECT_EQ(Count(log, "按钮3"), 3);
    EXPECT_EQ(Count(log, "喷雾调整前"), 2) << "one spray sound per hold";
    for (const char* shot : {"keting-room.png", "keting-rubbish.png", "keting-window-spray.png", "keting-window-wipe.png",
                             "keting-vacuum.png", "keting-finished.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;

    // The same store again: the buttons wear the finished badge, and the room can be played again.
    const auto again = Play(dir, "keting_again.json");
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(Count(again["log"], "客厅已完成过: 按钮换成 Sprites/shared/chore_badge_done"), 1);
    EXPECT_EQ(again["prefs"]["KeTingFinish"], 1);
    EXPECT_TRUE(again["errors"].empty()) << again["errors"].dump();
    fs::remove_all(dir);
}

} // namespace

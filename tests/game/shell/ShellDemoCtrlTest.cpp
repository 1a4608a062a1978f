// Plays the shell's demo scene through the runner: a finished chore announced from a button, its
// celebration heard to the end, and the way on to the chore selection; a second run counts a second round.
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

// Runs the game as a child process with dir as its working directory, so the script, the dump and
// the data folder all lie there. Calling it twice with the same dir carries the stored preferences
// over. LH_APP, when set, replaces the path compiled in.
nlohmann::json PlayDemo(const fs::path& dir) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // game reads the script.
    std::ofstream(dir / "script.json") << R"([{"frames": 5}, {"tap": {"object": "Chore_清洁客厅"}},
        {"until": {"scene": "SceneLoading"}, "timeout": 30}, {"frames": 5}])";
    const char* app = std::getenv("LH_APP");
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(app ? app : LH_APP_PATH) +
                            "' --headless --scene ShellDemo --fixed-dt 0.02 --data-dir data --script script.json --dump-state dump.json 2>&1";
    // The output is read to its end before pclose, so the child cannot block on a full pipe, and
    // it is shown when the run fails.
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // A failed popen gives -1, which does not count as a normal exit, so the check below fails.
    const int status = p ? pclose(p) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    // Parsing without exceptions: a dump that is absent or broken gives a discarded value, which
    // the callers catch with is_object().
    std::ifstream in(dir / "dump.json");
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ShellDemoCtrl, AFinishedChoreIsCelebratedWithItsThreeLinesAndLeadsToTheSelection) {
    const fs::path dir = fs::temp_directory_path() / ("lh-shell-demo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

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

    // The same folder again: the round count goes on to 2 while PlayTimes stays at 1.
    const auto again = PlayDemo(dir);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["prefs"]["PlayTimes"], 1);
    EXPECT_EQ(again["prefs"]["GamePlayTimes"], 2);
    fs::remove_all(dir);
}

} // namespace

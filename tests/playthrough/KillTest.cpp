// The store survives a kill at any moment: the living room played and killed at many moments, and the
// first start killed early and late and right after each of its store writes, each time started again
// on the same folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

// Starts the game in dir with args (output to dir/out.txt) and kills it after ms milliseconds; true when
// it was still running then (a real kill), false when it had already ended.
bool RunAndKill(const fs::path& dir, const std::vector<std::string>& args, int ms) {
    std::vector<std::string> all{AppPath()};
    all.insert(all.end(), args.begin(), args.end());
    fs::remove(dir / "out.txt");
    const int pid = SpawnProcess(all, {}, dir / "out.txt");
    if (pid < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    int status = 0;
    const bool running = waitpid(pid, &status, WNOHANG) == 0;
    if (running) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return running;
}

int SetAside(const fs::path& data) {
    int n = 0;
    if (fs::exists(data))
        for (const auto& e : fs::directory_iterator(data))
            n += e.path().filename().string().find(".damaged-") != std::string::npos;
    return n;
}

std::vector<std::string> Args(const fs::path& dir, const std::vector<std::string>& more) {
    std::vector<std::string> a{"--headless", "--data-dir", (dir / "data").string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(Kill, TheStoreSurvivesAKillAtAnyMomentOfPlay) {
    const fs::path dir = FreshTempDir("kill");
    const std::string script = SourcePath("tests/playthrough/scripts/keting_playthrough.json").string();
    // A whole round first: what it committed must survive every kill after it.
    const nlohmann::json done = PlayScript(dir, "keting_playthrough.json", "--scene 清洁客厅 --fixed-dt 0.02");
    ASSERT_TRUE(done.is_object());
    const nlohmann::json committed = done["prefs"];
    ASSERT_EQ(committed["KeTingFinish"], 1);

    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> when(5, 900);
    int killed = 0;
    for (int i = 0; i < 8; ++i) {
        const int ms = when(rng);
        killed += RunAndKill(dir, Args(dir, {"--scene", "清洁客厅", "--fixed-dt", "0.02", "--script", script}), ms);
        const nlohmann::json after = PlayGame(dir, "--scene Playground --frames 1");
        ASSERT_TRUE(after.is_object()) << "after a kill at " << ms << " ms";
        for (auto it = committed.begin(); it != committed.end(); ++it)
            EXPECT_EQ(after["prefs"][it.key()], it.value()) << it.key() << " after a kill at " << ms << " ms";
        EXPECT_EQ(SetAside(dir / "data"), 0) << "after a kill at " << ms << " ms";
    }
    EXPECT_GT(killed, 0) << "at least one run was killed while playing";
    fs::remove_all(dir);
}

TEST(Kill, AFirstStartKilledAtAnyMomentLeavesAStoreTheNextStartKeeps) {
    const fs::path dir = FreshTempDir("kill-first");
    for (int ms : {0, 2, 5, 10, 20, 40, 80, 160}) {
        fs::remove_all(dir / "data");
        RunAndKill(dir, Args(dir, {"--frames", "120"}), ms);
        const nlohmann::json after = PlayGame(dir, "--scene Playground --frames 1");
        ASSERT_TRUE(after.is_object()) << "after a first start killed at " << ms << " ms";
        EXPECT_EQ(SetAside(dir / "data"), 0) << "a first start killed at " << ms << " ms left a store that was set aside";
        EXPECT_TRUE(after["errors"].empty()) << after["errors"].dump();
    }
    fs::remove_all(dir);
}

// Runs a first start (the script in dir/first-round.json) that kills itself right after its n-th store
// write (the store's test hook); true when it was killed, false when it ended before writing that often.
// written gets, per key, whether its last write before the kill set it (true) or deleted it (false).
bool RunKilledAtWrite(const fs::path& dir, int n, std::map<std::string, bool>& written) {
    ::setenv("LH_TEST_KILL_AT_WRITE", std::to_string(n).c_str(), 1);
    std::vector<std::string> all{AppPath()};
    for (const std::string& a : Args(dir, {"--fixed-dt", "0.02", "--script", (dir / "first-round.json").string()}))
        all.push_back(a);
    fs::remove(dir / "out.txt");
    const int pid = SpawnProcess(all, {}, dir / "out.txt");
    ::unsetenv("LH_TEST_KILL_AT_WRITE");
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    written.clear();
    std::ifstream out(dir / "out.txt");
    for (std::string line; std::getline(out, line);) {
        // "store write I: WHAT KEY"
        if (line.rfind("store write ", 0) != 0) continue;
        const size_t colon = line.find(": ");
        const size_t space = line.find(' ', colon + 2);
        if (colon == std::string::npos || space == std::string::npos) continue;
        const std::string what = line.substr(colon + 2, space - colon - 2);
        const std::string key = line.substr(space + 1);
        if (what == "set") written[key] = true;
        else if (what == "delete") written[key] = false;
        else if (what == "delete-all")
            for (auto& [k, kept] : written) kept = false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(Kill, AFirstStartKilledAfterEachOfItsStoreWritesKeepsEveryCommittedKey) {
    const fs::path dir = FreshTempDir("kill-writes");
    // A first start that plays a first round: the entrance, the selection and the living room to its end.
    nlohmann::json round = nlohmann::json::array();
    for (const char* part : {"entrance_skip.json", "keting_playthrough.json"}) {
        std::ifstream in(SourcePath(std::string("tests/playthrough/scripts/") + part));
        for (const auto& step : nlohmann::json::parse(in))
            if (!step.contains("screenshot")) round.push_back(step);
    }
    std::ofstream(dir / "first-round.json") << round.dump(1);
    int writes = 0;
    std::map<std::string, bool> everWritten;
    // Kill after write 1, 2, ... until a first start ends before writing that often.
    for (int n = 1; n <= 200; ++n) {
        fs::remove_all(dir / "data");
        std::map<std::string, bool> written;
        if (!RunKilledAtWrite(dir, n, written)) break;
        writes = n;
        everWritten.insert(written.begin(), written.end());
        const nlohmann::json after = PlayGame(dir, "--scene Playground --frames 1");
        ASSERT_TRUE(after.is_object()) << "after a first start killed after store write " << n;
        EXPECT_EQ(SetAside(dir / "data"), 0)
            << "a first start killed after store write " << n << " left a store that was set aside";
        EXPECT_TRUE(after["errors"].empty()) << "after store write " << n << ": " << after["errors"].dump();
        for (const auto& [key, kept] : written)
            EXPECT_EQ(after["prefs"].contains(key), kept) << key << " after a first start killed after store write " << n;
    }
    // The schema, the settings and the round's progress: otherwise the hook or the first start changed and
    // this proves little.
    EXPECT_GE(writes, 5);
    EXPECT_TRUE(everWritten.count("KeTingFinish")) << "the first round was not played to its end";
    fs::remove_all(dir);
}

} // namespace

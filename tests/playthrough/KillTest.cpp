// The store survives a kill at any moment: the living room played and killed at many moments, and the
// first start killed early and late, each time started again on the same folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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

} // namespace

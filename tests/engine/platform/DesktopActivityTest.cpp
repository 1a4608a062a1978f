/*
 * Runs DesktopActivity against the real process environment, with a temporary directory in place
 * of the desktop's handler or the project. One test puts its own xdg-open first in PATH, opens
 * three addresses and counts zombie children through /proc until none are left. The other
 * constructs an activity from a project.json with bad fields and checks what it opens and which
 * default it keeps. Both change process-wide state (PATH, the headless setting, the resource
 * roots) and must put it back for later tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/RunSettings.h"
#include "engine/io/Resources.h"
#include "engine/platform/DesktopActivity.h"
#include "support/GameRun.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Children of this process that have ended but were not reaped (state Z in /proc).
int Zombies() {
    int n = 0;
    // The kernel lists children per thread, under the thread that started them, so all threads of
    // the process are visited.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (int pid; children >> pid;) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The command name sits in parentheses and may itself hold spaces or a parenthesis, so
            // the search is for the last one. In "123 (sh) Z 1" it is at index 7, and the state
            // letter is at 7 + 2 = 9.
            const auto close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') ++n;
        }
    }
    return n;
}

TEST(DesktopActivity, AnOpenedAddressLeavesNoZombieBehind) {
    const fs::path dir = FreshTempDir("opener");
    // A stand-in for the desktop's handler that ends at once.
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string at once, because the setenv below may invalidate the pointer getenv
    // returns.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    const bool wasHeadless = RunSettings::Get().headless;
    RunSettings::Get().headless = false;
    for (int i = 0; i < 3; ++i) DesktopActivity::OpenWithSystem("https://example.org/" + std::to_string(i));
    RunSettings::Get().headless = wasHeadless;
    ::setenv("PATH", oldPath.c_str(), 1);
    // Starting at -1 makes the loop look at least once. It polls every 20 ms, up to 100 times, so
    // reaping has about two seconds.
    int zombies = -1;
    for (int tries = 0; tries < 100 && zombies != 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        zombies = Zombies();
    }
    EXPECT_EQ(zombies, 0) << "every finished handler is reaped while the game runs";
    fs::remove_all(dir);
}

TEST(DesktopActivity, TheAppsOwnPackageFromProjectJsonIsCheckedLikeAnyOther) {
    const fs::path dir = FreshTempDir("project");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the activity reads it.
    std::ofstream(dir / "project.json") << R"({"app": {"package": "x; rm -rf ~", "email": 5}})";
    const auto roots = Resources::Roots();
    Resources::SetRoots({dir});
    DesktopActivity activity; // a field of the wrong type does not stop it
    Resources::SetRoots(roots);
    std::vector<std::string> opened;
    activity.open = [&](const std::string& a) { opened.push_back(a); };
    // RateMe gets no arguments, so the package can only come from the activity's own settings.
    activity.Call("RateMe", nlohmann::json::array());
    EXPECT_TRUE(opened.empty()) << "a package that is not one opens nothing";
    EXPECT_EQ(activity.App().email, DesktopActivity::AppInfo{}.email) << "the default stays";
    fs::remove_all(dir);
}

} // namespace
} // namespace eng::test

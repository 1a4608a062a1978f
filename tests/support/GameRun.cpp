/*
 * Runs the game binary for the tests and turns the state it dumps into JSON they can query.
 * PlayScript adds a script's path and hands over to PlayGame, which runs the binary through
 * RunApp, waits for it to end and parses dump.json from the run's folder. The data and dump names
 * are relative, so the change into that folder is what keeps runs apart. SpawnProcess stands
 * beside this path: it returns while the child runs, and waiting for the pid is left to its
 * caller.
 */
#include "support/GameRun.h"

#include "engine/core/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace eng::test {

namespace fs = std::filesystem;

namespace {
// Wraps s as one shell word. A single quote cannot stand inside single quotes, so each one closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
} // namespace

std::string AppPath() {
    const char* app = std::getenv("LH_APP");
    return app ? app : LH_APP_PATH;
}

int SpawnProcess(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& log) {
    // The spawn call wants mutable char pointers, so the arguments are copied. raw points into
    // these strings, which must stay unchanged until the call returns.
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added, so a relative log path is resolved inside dir.
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// args goes to the shell unquoted so that it splits into options; a value with spaces or quotes
// must already be quoted, as PlayScript does.
AppResult RunApp(const std::string& args, const fs::path& dir) {
    std::string cmd;
    if (!dir.empty()) cmd = "cd " + Quoted(dir.string()) + " && ";
    cmd += Quoted(AppPath()) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    AppResult r;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = p ? pclose(p) : -1;
    r.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The pid keeps test processes running side by side apart. Within one process the same name gives
// the same folder, and a second call wipes the first one's files.
fs::path FreshTempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("lh-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path SourcePath(const std::string& relative) { return eng::BuiltAssetsDir().parent_path() / relative; }

nlohmann::json PlayGame(const fs::path& dir, const std::string& args) {
    const AppResult r = RunApp("--headless --data-dir data --dump-state dump.json " + args, dir);
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream in(dir / "dump.json");
    // With exceptions off, a missing or broken dump gives a discarded value instead of a throw;
    // is_object() is false for it, which callers can assert.
    return nlohmann::json::parse(in, nullptr, false);
}

nlohmann::json PlayScript(const fs::path& dir, const std::string& script, const std::string& args) {
    return PlayGame(dir, args + " --script " + Quoted((SourcePath("tests/playthrough/scripts") / script).string()));
}

std::vector<nlohmann::json> MessagesNamed(const nlohmann::json& dump, const std::string& name) {
    std::vector<nlohmann::json> out;
    // Indexing a const object by an absent key is undefined in this library, hence the check
    // first.
    if (dump.contains("messages"))
        for (const auto& m : dump["messages"])
            if (m["name"] == name) out.push_back(m);
    return out;
}

// Compares whole lines, so a line that merely contains the text is not counted.
int CountLogged(const nlohmann::json& dump, const std::string& line) {
    int n = 0;
    if (dump.contains("log"))
        for (const auto& l : dump["log"]) n += l.get<std::string>() == line;
    return n;
}

int CountPlayed(const nlohmann::json& dump, const std::string& clip) {
    int n = 0;
    if (dump.contains("audio"))
        for (const auto& a : dump["audio"]) n += a["action"] == "play" && a["clip"] == clip;
    return n;
}

} // namespace eng::test

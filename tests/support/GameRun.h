#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::test {

/// What a run of the game binary printed and how it ended.
struct AppResult {
    int code = -1;      ///< exit status; -1 when it did not exit normally
    std::string output; ///< stdout and stderr together
};

/// The game binary: $LH_APP, else the one this build made.
std::string AppPath();

/// Starts argv (argv[0] looked up on PATH) without a shell, in dir when given, its output appended to log;
/// the child's pid, or -1 when it could not be started.
int SpawnProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir, const std::filesystem::path& log);

/// Runs the game binary ($LH_APP, else the one this build made) with args, in dir when given.
AppResult RunApp(const std::string& args, const std::filesystem::path& dir = {});

/// An empty folder under the system's temporary folder, named lh-<name>-<pid>; emptied when it exists.
std::filesystem::path FreshTempDir(const std::string& name);

/// A path inside the source tree (e.g. "tests/playthrough/scripts").
std::filesystem::path SourcePath(const std::string& relative);

/// Runs the game headless in dir with args plus "--data-dir data --dump-state dump.json", expects exit 0
/// (a failed expectation shows the output otherwise) and returns the dump; null when there is none.
nlohmann::json PlayGame(const std::filesystem::path& dir, const std::string& args);

/// PlayGame with a committed script of tests/playthrough/scripts, after args.
nlohmann::json PlayScript(const std::filesystem::path& dir, const std::string& script, const std::string& args);

/// The dump's bus messages named name, in order.
std::vector<nlohmann::json> MessagesNamed(const nlohmann::json& dump, const std::string& name);

/// How many of the dump's log lines equal line.
int CountLogged(const nlohmann::json& dump, const std::string& line);

/// How many times the dump's sound record started clip.
int CountPlayed(const nlohmann::json& dump, const std::string& clip);

} // namespace eng::test

#include "support/GameRun.h"

#include "engine/core/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace eng::test {

namespace fs = std::filesystem;

namespace {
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
    return nlohmann::json::parse(in, nullptr, false);
}

nlohmann::json PlayScript(const fs::path& dir, const std::string& script, const std::string& args) {
    return PlayGame(dir, args + " --script " + Quoted((SourcePath("tests/playthrough/scripts") / script).string()));
}

std::vector<nlohmann::json> MessagesNamed(const nlohmann::json& dump, const std::string& name) {
    std::vector<nlohmann::json> out;
    if (dump.contains("messages"))
        for (const auto& m : dump["messages"])
            if (m["name"] == name) out.push_back(m);
    return out;
}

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

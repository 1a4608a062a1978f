// Runs the little-helpers executable as a player's tools would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using eng::test::RunApp;
using Result = eng::test::AppResult;

// Each test passes its own name and removes the folder on its last line. A failed ASSERT returns
// from the test early, so the folder then stays behind.
fs::path TempDir(const std::string& name) { return eng::test::FreshTempDir("runner-" + name); }

// Exceptions are turned off for the parse, so a missing or malformed file gives a discarded value
// instead of a throw. contains() is false on such a value, so the key checks fail with a normal
// test message.
nlohmann::json ReadJson(const fs::path& f) {
    std::ifstream in(f);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Runner, HeadlessRunWritesEveryKeyOfTheDump) {
    fs::path d = TempDir("dump");
    Result r = RunApp("--headless --scene Playground --frames 60 --data-dir " + d.string() + " --dump-state " +
                      (d / "out.json").string());
    ASSERT_EQ(r.code, 0) << r.output;
    auto j = ReadJson(d / "out.json");
    // EXPECT rather than ASSERT, so one run names every key that is absent.
    for (const char* k : {"scene", "frame", "time", "prefs", "messages", "activity", "log", "errors"})
        EXPECT_TRUE(j.contains(k)) << k;
    EXPECT_EQ(j["scene"], "Playground");
    EXPECT_EQ(j["frame"], 60);
    // No --fixed-dt is given, so this also pins the default step: 60 frames of 1/60 s make 1.0 s.
    // The tolerance allows for rounding.
    EXPECT_NEAR(j["time"].get<double>(), 1.0, 1e-4);
    fs::remove_all(d);
}

TEST(Runner, DumpObjectsListsTheActiveObjectsWithTheirFields) {
    fs::path d = TempDir("objects");
    Result r = RunApp("--headless --scene 清洁客厅 --frames 5 --dump-objects --data-dir " + d.string() + " --dump-state " +
                      (d / "out.json").string());
    ASSERT_EQ(r.code, 0) << r.output;
    const auto j = ReadJson(d / "out.json");
    // j is const here, and operator[] on a const json does not insert a missing key but is
    // undefined, so the key has to be asserted before the loop reads it.
    ASSERT_TRUE(j.contains("objects"));
    // Points into j, so j has to outlive it and stay unchanged.
    const nlohmann::json* manager = nullptr;
    bool inactiveListed = false;
    for (const auto& o : j["objects"]) {
        if (o["path"] == "KeTingEnter") manager = &o;
        // Collected over the whole list with no early break, because absence is proved only once
        // every entry has been looked at.
        inactiveListed = inactiveListed || o["path"] == "XiChen";
    }
    ASSERT_TRUE(manager);
    EXPECT_FALSE(inactiveListed) << "only active objects";
    const auto& component = (*manager)["components"][0];
    EXPECT_EQ(component["type"], "KeTingEnter");
    // A field that refers to another object is dumped as an object whose "ref" is the path from
    // the root, here BtnLaJi under Canvas.
    EXPECT_EQ(component["fields"]["_btnLaJi"]["ref"], "Canvas/BtnLaJi") << component["fields"].dump();

    // The same kind of run without --dump-objects: the key must be left out altogether, not
    // written as an empty list.
    Result plain = RunApp("--headless --scene Playground --frames 2 --data-dir " + d.string() + " --dump-state " +
                          (d / "plain.json").string());
    ASSERT_EQ(plain.code, 0);
    EXPECT_FALSE(ReadJson(d / "plain.json").contains("objects")) << "only when asked for";
    fs::remove_all(d);
}

TEST(Runner, AScriptOrSceneNestedTooDeepIsRefusedWithAClearError) {
    fs::path d = TempDir("deep");
    // The brackets balance, so the text is well-formed JSON and only its depth of 100000, against
    // a limit of 256, can get it refused. The temporary stream closes at the end of the statement,
    // so the file is complete before the app reads it.
    std::ofstream(d / "deep.json") << std::string(100000, '[') << std::string(100000, ']');
    Result r = RunApp("--headless --scene Playground --data-dir " + d.string() + " --script " + (d / "deep.json").string());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("nested deeper than 256"), std::string::npos) << r.output;
    fs::remove_all(d);
}

TEST(Runner, BadCommandLinesAndScriptsGiveAClearErrorAndANonZeroExit) {
    fs::path d = TempDir("bad");
    // Valid JSON with a number where an object name belongs, so the error must name the step,
    // counted from 1. The next file is cut off in the middle, so it must fail earlier, as JSON.
    std::ofstream(d / "bad.json") << "[{\"tap\": {\"object\": 5}}]";
    std::ofstream(d / "broken.json") << "[{\"tap\": ";
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--frames ten", "--frames takes"},
        {"--lang fr", "--lang takes zh or en"},
        {"--scene", "--scene needs a value"},
        {"--clock 2026-13-01T09:00:00", "--clock takes a date and time"},
        {"--headless --script " + (d / "bad.json").string(), "script step 1"},
        {"--headless --script " + (d / "broken.json").string(), "not valid JSON"},
        {"--headless --script " + (d / "missing.json").string(), "cannot read script"},
    };
    for (const auto& c : cases) {
        Result r = RunApp(c.args);
        // Exit code 2 means that the command line or script was refused. A run that gets going and
        // then fails, as with a missing scene or a failing step, ends with 1 in the tests below.
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    fs::remove_all(d);
}

TEST(Runner, FailingStepEndsTheRunWithItsErrorInTheDump) {
    fs::path d = TempDir("fail");
    // The middle step cannot find its object. The 100 frames after it are there to show whether
    // the run really stops.
    std::ofstream(d / "s.json") << R"([{"frames": 2}, {"tap": {"object": "Nobody"}}, {"frames": 100}])";
    Result r = RunApp("--headless --scene Playground --data-dir " + d.string() + " --script " + (d / "s.json").string() +
                      " --dump-state " + (d / "out.json").string());
    EXPECT_EQ(r.code, 1) << r.output;
    auto j = ReadJson(d / "out.json");
    // The failure must be reported exactly once; the assert also guards the index on the next
    // line.
    ASSERT_EQ(j["errors"].size(), 1u) << j.dump();
    EXPECT_NE(j["errors"][0].get<std::string>().find("Nobody"), std::string::npos);
    // Two frames come before the failing step, so a count below 10 proves that the 100-frame step
    // was not run.
    EXPECT_LT(j["frame"].get<int>(), 10);
    fs::remove_all(d);
}

TEST(Runner, TappingTheDemoStarPlaysItsSound) {
    fs::path d = TempDir("demo");
    std::ofstream(d / "s.json") << R"([{"frames": 5}, {"tap": {"object": "StarButton"}}, {"frames": 10}])";
    Result r = RunApp("--headless --scene Demo --data-dir " + d.string() + " --script " + (d / "s.json").string() +
                      " --dump-state " + (d / "out.json").string());
    ASSERT_EQ(r.code, 0) << r.output;
    auto j = ReadJson(d / "out.json");
    // On this non-const json a missing "audio" key reads as null, and null counts as empty, so the
    // one check covers both a missing list and an empty one.
    ASSERT_FALSE(j["audio"].empty()) << j.dump();
    EXPECT_EQ(j["audio"][0]["action"], "play");
    EXPECT_EQ(j["audio"][0]["clip"], "按钮");
    EXPECT_EQ(j["audio"][0]["source"], "StarButton");
    fs::remove_all(d);
}

TEST(Runner, StatsPrintsWhatTheDataFolderHolds) {
    fs::path d = TempDir("stats");
    // The folder is fresh, so there is nothing to sum up; that is a normal result with exit code
    // 0, not an error.
    Result empty = RunApp("--stats --data-dir " + d.string());
    EXPECT_EQ(empty.code, 0);
    EXPECT_NE(empty.output.find("no level starts"), std::string::npos) << empty.output;
    fs::remove_all(d);
}

TEST(Runner, MissingSceneAndHelp) {
    fs::path d = TempDir("missing");
    // The dump must be written even though the scene never loads, since the error is read back
    // from it.
    Result r = RunApp("--headless --scene NoSuchScene --data-dir " + d.string() + " --dump-state " + (d / "out.json").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(ReadJson(d / "out.json")["errors"].dump().find("scene not found: NoSuchScene"), std::string::npos);
    Result h = RunApp("--help");
    EXPECT_EQ(h.code, 0);
    // Looks only for the flag's text somewhere in the help, so a new option has to be added to
    // this list by hand to be covered.
    for (const char* flag : {"--headless", "--scene", "--frames", "--fixed-dt", "--seed", "--data-dir", "--lang", "--script",
                             "--dump-state", "--dump-objects", "--screenshot", "--frame-stats", "--draw-every-frame", "--assets",
                             "--view-armature", "--stats", "--help"})
        EXPECT_NE(h.output.find(flag), std::string::npos) << flag;
    fs::remove_all(d);
}

TEST(Runner, FrameStatsWritesALineEvery600FramesAndAtEachNewScene) {
    fs::path d = TempDir("frame-stats");
    // 1300 frames split into 600, 600 and a remainder of 100, so a third line must be written when
    // the run ends.
    Result r = RunApp("--headless --scene Playground --frames 1300 --data-dir " + d.string() + " --frame-stats " +
                      (d / "stats.jsonl").string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(d / "stats.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_EQ(lines.size(), 3u);
    const int64_t frames[] = {600, 1200, 1300};
    for (size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json& l = lines[i];
        EXPECT_EQ(l["frame"], frames[i]);
        // At 60 frames a second, frame 600 is at 10 s, frame 1200 at 20 s and frame 1300 at about
        // 21.667 s.
        EXPECT_NEAR(l["time"].get<double>(), frames[i] / 60.0, 1e-3);
        EXPECT_EQ(l["scene"], "Playground");
        EXPECT_GT(l["objects"].get<int>(), 0);
        EXPECT_GT(l["heap_bytes"].get<double>(), 0);
        EXPECT_GE(l["frame_ms_max"].get<double>(), l["frame_ms_mean"].get<double>());
        EXPECT_GE(l["frame_ms_max"].get<double>(), l["frame_ms_max_after_first"].get<double>());
        EXPECT_GT(l["rss_kib"].get<double>(), 0);
        EXPECT_GE(l["peak_rss_kib"].get<double>(), l["rss_kib"].get<double>());
    }
    // A round through three scenes and the loading screen between them: a line for each, the one that switched counted with the new scene.
    Result round = RunApp("--headless --fixed-dt 0.02 --data-dir " + d.string() + " --script " +
                          eng::test::SourcePath("tests/playthrough/scripts/entrance_skip.json").string() + " --frame-stats " +
                          (d / "round.jsonl").string());
    ASSERT_EQ(round.code, 0) << round.output;
    std::ifstream roundIn(d / "round.jsonl");
    std::vector<std::string> scenes;
    int64_t counted = 0, last = 0;
    for (std::string line; std::getline(roundIn, line);) {
        const auto l = nlohmann::json::parse(line, nullptr, false);
        // Neighbouring lines of one scene are folded together, since a scene lasting over 600
        // frames may write several. SceneLoading still shows up twice because another scene lies
        // between.
        if (scenes.empty() || scenes.back() != l["scene"]) scenes.push_back(l["scene"]);
        // Adds up each line's own frame count. The sum equals the last frame number only if no
        // frame was dropped or counted twice at a scene switch.
        counted += l["frames"].get<int64_t>();
        last = l["frame"].get<int64_t>();
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"游戏入口", "SceneLoading", "关卡选择", "SceneLoading", "清洁客厅"}));
    EXPECT_EQ(counted, last) << "every frame in exactly one line";

    // The parent folders do not exist, so the file cannot be opened, and that is refused with code
    // 2 like a bad option.
    Result bad = RunApp("--headless --scene Playground --frames 1 --frame-stats " + (d / "no" / "such" / "f").string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("cannot write"), std::string::npos) << bad.output;
    fs::remove_all(d);
}

} // namespace

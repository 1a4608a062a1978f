// The whole loop as a child plays it: the entrance, the chore selection, the living room played to its end,
// the celebration with its three lines, and back to the selection; twice, in two runs on one store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace eng::test;

// One round from the first scene: skip the cartoon, start, pick the living room, (pause and go on during
// its opening), play it with the living room's own script, hear the celebration through, and press the
// back key in the selection.
json RoundScript(bool pictures) {
    std::ifstream in(SourcePath("tests/playthrough/scripts/keting_playthrough.json"));
    const json room = json::parse(in, nullptr, false);
    json s = json::array();
    auto shot = [&](const char* file) {
        if (pictures) s.push_back({{"screenshot", file}});
    };
    s.push_back({{"frames", 10}});
    s.push_back({{"tap", {{"object", "BtnSkip"}}}});
    s.push_back({{"wait", 1.5}});
    s.push_back({{"tap", {{"object", "BtnStart"}}}});
    s.push_back({{"until", {{"scene", "关卡选择"}}}, {"timeout", 30}});
    s.push_back({{"wait", 1}});
    s.push_back({{"tap", {{"object", "BtnLivingRoom"}}}});
    s.push_back({{"until", {{"scene", "清洁客厅"}}}, {"timeout", 30}});
    s.push_back({{"wait", 1}});
    s.push_back({{"tap", {{"object", "PauseButton"}}}});
    s.push_back({{"wait", 0.8}});
    shot("pause.png");
    s.push_back({{"tap", {{"object", "ContinueButton"}}}});
    for (const auto& step : room)
        if (!step.contains("screenshot")) s.push_back(step);
    s.push_back({{"wait", 2.5}});
    shot("celebration.png");
    s.push_back({{"until", {{"scene", "关卡选择"}}}, {"timeout", 40}});
    s.push_back({{"wait", 1}});
    s.push_back({{"key", "Back"}});
    s.push_back({{"wait", 0.6}});
    shot("quit.png");
    return s;
}

json PlayRound(const fs::path& dir, bool pictures, const std::string& args = "") {
    std::ofstream(dir / "round.json") << RoundScript(pictures).dump(1);
    return PlayGame(dir, "--fixed-dt 0.02 --script round.json" + args);
}

void ExpectARoundCelebratedAndBackInTheSelection(const json& dump) {
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(dump["scene"], "关卡选择");
    const auto ends = MessagesNamed(dump, "PLAY_GAMEEND_ANIM");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["key"], "清洁客厅");
    for (const char* line : {"清洁客厅1", "清洁客厅2", "清洁客厅3"}) EXPECT_EQ(CountPlayed(dump, line), 1) << line;
    bool adAsked = false;
    for (const auto& call : dump["activity"]) adAsked = adAsked || call["method"] == "LoadMyNativeAd";
    EXPECT_TRUE(adAsked) << "the celebration asks for an ad";
}

TEST(FullLoop, TwoRoundsFromTheEntranceAreCelebratedAndCounted) {
    const fs::path dir = FreshTempDir("loop");

    const json first = PlayRound(dir, true);
    ExpectARoundCelebratedAndBackInTheSelection(first);
    EXPECT_EQ(first["prefs"]["PlayTimes"], 1);
    EXPECT_EQ(first["prefs"]["GamePlayTimes"], 1);
    EXPECT_EQ(first["prefs"]["KeTingFinish"], 1);
    for (const char* shot : {"pause.png", "celebration.png", "quit.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;

    const json second = PlayRound(dir, false);
    ExpectARoundCelebratedAndBackInTheSelection(second);
    EXPECT_EQ(second["prefs"]["PlayTimes"], 1);
    EXPECT_EQ(second["prefs"]["GamePlayTimes"], 2);

    // The room reports its start when it opens and its finish when its celebration shows, each round.
    const AppResult stats = RunApp("--stats --data-dir data", dir);
    ASSERT_EQ(stats.code, 0) << stats.output;
    int starts = 0, finishes = 0;
    std::istringstream lines(stats.output);
    for (std::string line; std::getline(lines, line);) {
        starts += line.ends_with("\tlevel_start\t清洁客厅");
        finishes += line.ends_with("\tlevel_finish\t清洁客厅");
    }
    EXPECT_EQ(starts, 2) << stats.output;
    EXPECT_EQ(finishes, 2) << stats.output;
    fs::remove_all(dir);
}

TEST(FullLoop, EveryLineOfARoundIsHeardInTheRunsLanguage) {
    // What the round says: the cartoon's greeting (cut short by the skip), the room's opening and the
    // celebration's three lines, each once, all from the language's own recordings.
    const std::vector<std::string> spoken = {"入口_大家好", "清洁客厅_开场", "清洁客厅1", "清洁客厅2", "清洁客厅3"};
    struct Case {
        const char* lang;
        const char* folder;
    } cases[] = {{"zh", "Audio/Voices/"}, {"en", "LanguageLocalization/Voices/ENGVoice/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const fs::path dir = FreshTempDir(std::string("loop-voices-") + c.lang);
        const json dump = PlayRound(dir, false, std::string(" --lang ") + c.lang);
        ExpectARoundCelebratedAndBackInTheSelection(dump);
        std::vector<std::string> heard;
        for (const auto& a : dump["audio"]) {
            if (a["action"] != "play" || a["source"] != "VoiceManager") continue;
            const std::string path = a["path"];
            EXPECT_TRUE(path.starts_with(c.folder)) << path;
            heard.push_back(a["clip"]);
            EXPECT_GT(a["volume"].get<double>(), 0.0) << path << " is muted";
        }
        EXPECT_EQ(heard, spoken);
        fs::remove_all(dir);
    }
}

} // namespace

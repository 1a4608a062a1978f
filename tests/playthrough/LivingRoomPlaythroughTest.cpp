// Plays the living room "清洁客厅" through with its input script, then opens it again with the same store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

// Runs the game in dir on the living room with a committed script; returns the dump.
nlohmann::json PlayLivingRoom(const fs::path& dir, const std::string& script) {
    return PlayScript(dir, script, "--scene 清洁客厅 --fixed-dt 0.02");
}

TEST(LivingRoom, PlaysFromTheFirstButtonToTheEndAndIsRememberedNextTime) {
    const fs::path dir = FreshTempDir("keting");

    const auto dump = PlayLivingRoom(dir, "keting_playthrough.json");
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
        if (name == "FINISH_LEVEL" || name == "喷完清洁剂" || name == "返回客厅" || name == "PLAY_GAMEEND_ANIM")
            order.push_back(name);
    }
    EXPECT_EQ(rubbish, 7);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"FINISH_LEVEL", "喷完清洁剂", "FINISH_LEVEL", "返回客厅", "FINISH_LEVEL",
                                               "返回客厅", "PLAY_GAMEEND_ANIM"}));
    EXPECT_EQ(dump["prefs"]["KeTingFinish"], 1);
    // Every effect the room plays, each time it should: four paper pieces, three bottles, nine wipes,
    // nine spots vacuumed, three button presses.
    EXPECT_EQ(CountLogged(dump, "垃圾纸巾"), 4);
    EXPECT_EQ(CountLogged(dump, "垃圾瓶子"), 3);
    EXPECT_EQ(CountLogged(dump, "扫把"), 9);
    EXPECT_EQ(CountLogged(dump, "扫把2"), 9);
    EXPECT_EQ(CountLogged(dump, "按钮3"), 3) << "a tap during the opening does not reach the room";
    EXPECT_EQ(CountLogged(dump, "喷雾调整前"), 2) << "one spray sound per hold";
    // The opening speaks its line before play starts.
    EXPECT_EQ(CountPlayed(dump, "清洁客厅_开场"), 1);
    for (const char* shot : {"keting-opening.png", "keting-room.png", "keting-rubbish.png", "keting-window-spray.png",
                             "keting-window-wipe.png", "keting-vacuum.png", "keting-finished.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;

    // The same store again: the buttons wear the finished badge, and the room can be played again.
    const auto again = PlayLivingRoom(dir, "keting_again.json");
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(CountLogged(again, "客厅已完成过: 按钮换成 Sprites/shared/chore_badge_done"), 1);
    EXPECT_EQ(again["prefs"]["KeTingFinish"], 1);
    EXPECT_TRUE(again["errors"].empty()) << again["errors"].dump();
    fs::remove_all(dir);
}

TEST(LivingRoom, ARunStartedInTheRoomSpeaksTheLanguageOfTheFlag) {
    // No LanguageMgr in the room: the flag alone decides, from the first frame (the opening's line and
    // the localized texts).
    struct Case {
        const char* lang;
        const char* line;
    } cases[] = {{"zh", "Audio/Voices/清洁客厅_开场"}, {"en", "LanguageLocalization/Voices/ENGVoice/清洁客厅_开场"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const fs::path dir = FreshTempDir(std::string("keting-lang-") + c.lang);
        const auto dump = PlayGame(dir, std::string("--scene 清洁客厅 --frames 5 --lang ") + c.lang);
        ASSERT_TRUE(dump.is_object());
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        std::vector<std::string> voices;
        for (const auto& a : dump["audio"])
            if (a["action"] == "play" && a["source"] == "VoiceManager") voices.push_back(a["path"]);
        EXPECT_EQ(voices, std::vector<std::string>{c.line});
        fs::remove_all(dir);
    }
}

TEST(LivingRoom, PlaysTheSameWithEveryFrameDrawnAsAWindowDraws) {
    const fs::path dir = FreshTempDir("keting-drawn");
    const auto plain = PlayScript(dir, "keting_playthrough.json", "--scene 清洁客厅 --fixed-dt 0.02");
    fs::remove_all(dir / "data");
    const auto drawn = PlayScript(dir, "keting_playthrough.json", "--scene 清洁客厅 --fixed-dt 0.02 --draw-every-frame");
    ASSERT_TRUE(plain.is_object());
    ASSERT_TRUE(drawn.is_object());
    EXPECT_TRUE(drawn["errors"].empty()) << drawn["errors"].dump();
    EXPECT_EQ(drawn["messages"], plain["messages"]) << "drawing every frame changes nothing of the play";
    EXPECT_EQ(drawn["prefs"], plain["prefs"]);
    fs::remove_all(dir);
}

} // namespace

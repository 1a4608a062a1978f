// Plays the runner "药丸小游戏" with its committed input scripts: a run with every panel on the way (shield,
// video continue, chest, new ball, pause, shop), and a first run that ends, shows its panel and leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/KeyValueStore.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::test;

/// Writes keys into the store the run in dir will open.
void Seed(const fs::path& dir, std::initializer_list<std::pair<const char*, int>> keys) {
    fs::create_directories(dir / "data");
    eng::KeyValueStore store;
    ASSERT_TRUE(store.Open(dir / "data" / "prefs.db"));
    for (const auto& [k, v] : keys) store.SetInt(k, v);
    store.Close();
}

nlohmann::json PlayPill(const fs::path& dir, const std::string& script, const std::string& lang) {
    return PlayScript(dir, script, "--scene 药丸小游戏 --fixed-dt 0.02 --lang " + lang);
}

TEST(PillRunner, ARunThroughTheShieldTheVideoTheChestThePauseAndTheShop) {
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const fs::path dir = FreshTempDir(std::string("pill-") + lang);
        Seed(dir, {{"PillPro", 1}, {"PillStar", 10}, {"PillTotalDis", 490}, {"PillMaxLenth", 5}});
        const auto dump = PlayPill(dir, "pill_playthrough.json", lang);
        ASSERT_TRUE(dump.is_object());
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        // The shield took the first obstacle, the first crash offered the video and the continue came back.
        EXPECT_EQ(CountLogged(dump, "反弹1"), 1);
        EXPECT_EQ(MessagesNamed(dump, "PillWatchVideoContinue").size(), 1u);
        EXPECT_EQ(CountLogged(dump, "死亡"), 2);
        // The stored record of 5 was passed: one firework and the record sound.
        EXPECT_EQ(CountLogged(dump, "突破历史最高"), 1);
        EXPECT_EQ(CountPlayed(dump, "PM时间到"), 1);
        // 490 + the run opened the chest; its ball reloaded the game with the second skin.
        EXPECT_EQ(CountLogged(dump, "跑完前的长度：490"), 1);
        EXPECT_EQ(dump["prefs"]["PillSuck"], 1);
        EXPECT_EQ(dump["prefs"]["PillTotalDis"], 0);
        EXPECT_GT(dump["prefs"]["PillMaxLenth"].get<int>(), 5);
        // Ten stars, plus those collected, bought one invincibility.
        EXPECT_EQ(dump["prefs"]["PillInv"], 1);
        EXPECT_EQ(dump["prefs"]["PillPro"], 0);
        EXPECT_EQ(CountPlayed(dump, "保护罩"), 1) << "the shield's spoken name";
        EXPECT_EQ(CountPlayed(dump, "点击屏幕改变球的位置，避开障碍物"), 1);
        EXPECT_EQ(CountPlayed(dump, "累计路程解锁新的皮球"), 1);
        for (const char* shot :
             {"pill-tips.png", "pill-run.png", "pill-shield.png", "pill-video.png", "pill-continue.png", "pill-chest.png",
              "pill-chest-open.png", "pill-new-ball.png", "pill-pause.png", "pill-shop.png", "pill-resumed.png"})
            EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
        fs::remove_all(dir);
    }
}

TEST(PillRunner, AFirstRunEndsOnItsPanelAndLeavesForTheEntrance) {
    const fs::path dir = FreshTempDir("pill-first");
    const auto dump = PlayPill(dir, "pill_first_run.json", "zh");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(CountLogged(dump, "突破历史最高"), 0) << "no firework in the very first run";
    EXPECT_EQ(CountLogged(dump, "跑完前的长度：0"), 1);
    const int run = dump["prefs"]["PillTotalDis"];
    EXPECT_GT(run, 0);
    EXPECT_EQ(dump["prefs"]["PillMaxLenth"], run);
    EXPECT_EQ(dump["scene"], "游戏入口");
    EXPECT_GT(fs::exists(dir / "pill-end.png") ? fs::file_size(dir / "pill-end.png") : 0, 10000u);
    fs::remove_all(dir);
}

TEST(PillRunner, PlaysTheSameWithEveryFrameDrawnAsAWindowDraws) {
    const fs::path dir = FreshTempDir("pill-drawn");
    const auto plain = PlayPill(dir, "pill_first_run.json", "zh");
    fs::remove_all(dir / "data");
    const auto drawn = PlayScript(dir, "pill_first_run.json", "--scene 药丸小游戏 --fixed-dt 0.02 --lang zh --draw-every-frame");
    ASSERT_TRUE(plain.is_object());
    ASSERT_TRUE(drawn.is_object());
    EXPECT_TRUE(drawn["errors"].empty()) << drawn["errors"].dump();
    EXPECT_EQ(drawn["messages"], plain["messages"]) << "drawing every frame changes nothing of the play";
    EXPECT_EQ(drawn["prefs"], plain["prefs"]);
    fs::remove_all(dir);
}

} // namespace

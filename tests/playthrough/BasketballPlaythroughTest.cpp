// The basketball scene "投篮游戏" played in process: the automatic player wins level 1 over several
// seeds, and the level flow (stored level, the clock, the video offer, letters, the A key) on the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "BasketballPlayer.h"
#include "engine/core/Journal.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/core/MessageCenter.h"
#include "game/games/basketball/CountdownCtrl.h"
#include "game/games/basketball/UIBasketBallMgr.h"
#include "game/localization/LanguageLocalization.h"
#include "support/GameRun.h"

namespace {

using eng::test::BasketballPlayer;
using eng::test::TestWorld;

// Counts over the whole journal. The figures taken for each seed therefore need a journal that
// starts empty with each world.
int Count(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}

// The defaults stand for a run that never got going: PlayLevelOne returns them unchanged when the
// scene or the start button is missing, and won is then false.
struct Figures {
    int throws = 0, goals = 0, cleanShots = 0;
    float seconds = 0;
    bool won = false;
};

// Listeners and store are cleared before the world is built, so each seed starts at level 1
// whatever the run before it stored. The same seed drives the same world, which makes a failing
// seed repeatable.
Figures PlayLevelOne(uint64_t seed) {
    MessageCenter::ClearMsgListener();
    eng::KeyValueStore::Main().DeleteAll();
    eng::WorldConfig config;
    config.seed = seed;
    TestWorld tw(config);
    Figures f;
    if (!tw->LoadSceneNow("投篮游戏")) return f;
    tw.Step(2);
    tw.StepSeconds(2); // the announcer walks in and speaks
    eng::Object* start = tw->Find("BtnStart");
    if (!start) return f;
    tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *start));
    const double began = tw->Time().time;
    BasketballPlayer player(tw);
    // The handle reads as absent once the level's end has reloaded the scene.
    eng::Ref<UIBasketBallMgr> ui(tw->FindComponent<UIBasketBallMgr>());
    // The handle is tested before it is used: after the reload there is no manager left to ask,
    // and that counts as the end too.
    auto over = [&] { return !ui || ui->LevelEnded(); };
    // The limit lies a little over the level's 60 seconds, so a level that runs out of time can
    // still end by itself. It is checked between throws only, so the measured time may go past it.
    while (!over() && tw->Time().time - began < 62) {
        if (!player.Throw()) break;
        player.WaitForNextBall(over);
    }
    f.seconds = static_cast<float>(tw->Time().time - began);
    f.throws = player.throws;
    f.goals = Count("Score");
    f.cleanShots = Count("CleanShot");
    // A win needs all four: the level is over, level 2 is stored, the end was announced exactly
    // once, and no defeat panel is there.
    f.won = over() && eng::KeyValueStore::Main().GetInt("CurLevel") == 2 && Count("FinishCurLevel") == 1 && !tw->Find("Defeat");
    // Dropped while the world still exists, so that no listener of this run is left for the next
    // one to call.
    MessageCenter::ClearMsgListener();
    return f;
}

TEST(BasketballAutoPlayer, ScoresWithMostThrowsAndWinsLevelOneInsideTheMinute) {
    int throws = 0, goals = 0, cleanShots = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const Figures f = PlayLevelOne(seed);
        std::printf("seed %2llu: %2d throws, %d goals, %d clean shots, %.1f s%s\n", static_cast<unsigned long long>(seed),
                    f.throws, f.goals, f.cleanShots, f.seconds, f.won ? ", won" : "");
        EXPECT_TRUE(f.won) << "seed " << seed;
        EXPECT_LT(f.seconds, 60) << "seed " << seed;
        throws += f.throws;
        goals += f.goals;
        cleanShots += f.cleanShots;
    }
    std::printf("all: %d throws, %d goals, %d clean shots\n", throws, goals, cleanShots);
    // More than half, without a division: 21 goals in 40 throws pass (42 > 40), 20 do not. The
    // throws of all seeds are pooled, while winning is asked of each seed alone.
    EXPECT_GT(goals * 2, throws) << "most throws score";
}

} // namespace

namespace {

// Takes named pictures of one world. Install() must run before the first Take(), since the
// renderer pointer is null until then. The world owns the renderer and has to outlive this object,
// which keeps only a reference to it.
class Pictures {
public:
    Pictures(TestWorld& tw, std::filesystem::path dir, std::string lang)
        : m_tw(tw), m_dir(std::move(dir)), m_lang(std::move(lang)) {}
    // Name and language make up the file name, so "aim" in Chinese becomes basketball-aim-zh.png
    // and the two passes do not overwrite each other. The size limit catches a picture with next
    // to nothing in it.
    void Take(const std::string& what) {
        const auto file = m_dir / ("basketball-" + what + "-" + m_lang + ".png");
        EXPECT_TRUE(m_render->SaveScreenshot(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 10000u) << file;
        files.push_back(file);
    }
    void Install() { m_render = &m_tw->InstallSys(std::make_unique<eng::RenderSystem>(eng::RenderConfig{})); }
    std::vector<std::filesystem::path> files;

private:
    TestWorld& m_tw;
    std::filesystem::path m_dir;
    std::string m_lang;
    eng::RenderSystem* m_render = nullptr;
};

// A failed assertion leaves only this helper, not the test that called it, but it does keep the
// missing object from being used.
void TapObject(TestWorld& tw, const std::string& path) {
    eng::Object* o = tw->Find(path);
    ASSERT_NE(o, nullptr) << path;
    tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *o));
}

TEST(BasketballPictures, TipsAimingCleanShotLetterEndsAndTheSecondCourtInBothLanguages) {
    const auto dir = eng::test::FreshTempDir("basketball-pictures");
    // The language flag is shared by the whole process, so its value is kept here and put back
    // after both passes.
    const bool chinese = LanguageLocalization::IsChinese;
    for (const bool zh : {true, false}) {
        LanguageLocalization::IsChinese = zh;
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        eng::WorldConfig config;
        config.seed = 8; // level 1 with two clean shots and two letters on the way
        TestWorld tw(config);
        Pictures shots(tw, dir, zh ? "zh" : "en");
        shots.Install();
        ASSERT_TRUE(tw->LoadSceneNow("投篮游戏"));
        tw.StepSeconds(2);
        shots.Take("tips");
        TapObject(tw, "BtnStart");
        BasketballPlayer player(tw);
        player.chaseLetters = true;
        bool aimed = false, clean = false, floating = false, lit = false;
        // Runs for every throw while the pointer is still down. The flags keep each picture to its
        // first chance, and the letter one waits for a throw during which the letter is on screen.
        player.beforeRelease = [&] {
            if (!aimed) shots.Take("aim");
            aimed = true;
            if (!floating && tw->Find("Letter_J(Clone)") != nullptr) {
                floating = true;
                shots.Take("letter-floating");
            }
        };
        eng::Ref<UIBasketBallMgr> ui(tw->FindComponent<UIBasketBallMgr>());
        auto over = [&] { return !ui || ui->LevelEnded(); };
        // Where the journal stands now; the searches below start here and pass over what was sent
        // before the play.
        const size_t seen = eng::Journal::Messages().size();
        while (!over() && player.throws < 12) {
            ASSERT_TRUE(player.Throw());
            // The stop question doubles as the photographer: it is asked in each waiting frame
            // until a new ball rests. It steps the world itself to let an effect unfold before the
            // picture, and that time is not counted in the wait's own timeout.
            player.WaitForNextBall([&] {
                if (!clean && eng::Journal::HasMessage("CleanShot", seen)) {
                    clean = true;
                    tw.StepSeconds(0.45f);
                    shots.Take("clean-shot");
                }
                if (!lit && eng::Journal::HasMessage("GetLetter", seen)) {
                    lit = true;
                    tw.StepSeconds(0.4f);
                    shots.Take("letter");
                }
                return over();
            });
        }
        EXPECT_TRUE(clean);
        EXPECT_TRUE(lit);
        tw.StepSeconds(0.6f);
        shots.Take("victory");

        // Out of time: the offer, then no, then the defeat panel.
        tw.StepSeconds(4);
        // The level's end has reloaded the scene by now, so the manager is looked up anew instead
        // of through the old handle.
        ASSERT_NE(tw->FindComponent<UIBasketBallMgr>(), nullptr);
        tw.StepSeconds(2);
        TapObject(tw, "BtnStart");
        // Shortens the clock to 2 seconds, so that the 3 seconds stepped next run past it and
        // bring up the offer.
        tw->FindComponent<CountdownCtrl>()->TotalTime = 2;
        tw.StepSeconds(3);
        shots.Take("video-offer");
        TapObject(tw, "WatchVideoContinue/ContinueUI/Frame/No");
        tw.StepSeconds(0.5f);
        shots.Take("defeat");

        // The second court, level 6, aiming.
        eng::KeyValueStore::Main().SetInt("CurLevel", 6);
        // The defeat panel and the fade take about 4 seconds before the level is set up again, and
        // level 6 has to be in the store by then. The 2 seconds after that are for the announcer,
        // as at the first start.
        tw.StepSeconds(4);
        tw.StepSeconds(2);
        TapObject(tw, "BtnStart");
        BasketballPlayer second(tw);
        second.beforeRelease = [&] { shots.Take("court2"); };
        ASSERT_TRUE(second.Throw());
        tw.StepSeconds(1);
    }
    LanguageLocalization::IsChinese = chinese;
    std::printf("pictures in %s\n", dir.c_str());
}

} // namespace

namespace {

using eng::test::MessagesNamed;
using nlohmann::json;

// The game binary on the basketball scene with a committed script, 50 frames a second.
json PlayBasketball(const std::filesystem::path& dir, const std::string& script) {
    return eng::test::PlayScript(dir, script, "--scene 投篮游戏 --fixed-dt 0.02 --dump-objects");
}
// Turns a message's frame into game time: frame 150 is 3 seconds. The factor must stay equal to
// the --fixed-dt the scripts run with.
double Seconds(const json& message) { return message["frame"].get<double>() * 0.02; }
int Activity(const json& dump, const std::string& method) {
    int n = 0;
    for (const auto& a : dump["activity"]) n += a["method"] == method;
    return n;
}

TEST(BasketballScripts, OutOfTimeTheVideoIsOfferedOnceAndAWatchedOneGivesThirtySeconds) {
    const auto dir = eng::test::FreshTempDir("basketball-video");
    const json dump = PlayBasketball(dir, "basketball_video_continue.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    const auto start = MessagesNamed(dump, "Countdown");
    const auto ends = MessagesNamed(dump, "FinishCurLevel");
    const auto resumed = MessagesNamed(dump, "WVContinueBasketball");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_EQ(resumed.size(), 1u);
    // Sixty ticks, then thirty after the video (a tick waits for the first frame at or past its second).
    EXPECT_NEAR(Seconds(ends[0]) - Seconds(start[0]), 60, 1.5);
    // Each tick can come up to one frame of 0.02 seconds late. Thirty ticks add up to at most 0.6,
    // within the 0.8 allowed here; sixty add up to 1.2, within the 1.5 above.
    EXPECT_NEAR(Seconds(ends[1]) - Seconds(resumed[0]), 30, 0.8);
    EXPECT_EQ(Activity(dump, "ShowVideoAD"), 1) << "the second time-out offers nothing";
    EXPECT_TRUE(MessagesNamed(dump, "WVExitBasketball").empty());
    // The second time-out fails the level: an ad break, the defeat panel, the same level again.
    EXPECT_EQ(Activity(dump, "ShowMyNativeAd"), 1);
    const auto levels = MessagesNamed(dump, "SetUIData");
    ASSERT_EQ(levels.size(), 2u);
    // The pair is the level and the goals it asks for, so the second set-up being 1 and 5 means
    // level 1 again.
    EXPECT_EQ(levels[1]["values"], json::array({1, 5}));
    EXPECT_NEAR(Seconds(levels[1]) - Seconds(ends[1]), 4, 0.1) << "3 seconds of the panel, 1 of fading";
    EXPECT_EQ(dump["prefs"]["CurLevel"], 1);
    for (const char* shot : {"basketball-tips.png", "basketball-aim.png", "basketball-offer.png", "basketball-defeat.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
}

TEST(BasketballScripts, DecliningTheVideoFailsTheLevelAtOnce) {
    const auto dir = eng::test::FreshTempDir("basketball-decline");
    const json dump = PlayBasketball(dir, "basketball_video_decline.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    const auto exits = MessagesNamed(dump, "WVExitBasketball");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_TRUE(MessagesNamed(dump, "WVContinueBasketball").empty());
    EXPECT_EQ(Activity(dump, "ShowVideoAD"), 0);
    EXPECT_EQ(Activity(dump, "ShowMyNativeAd"), 1);
    const auto levels = MessagesNamed(dump, "SetUIData");
    ASSERT_EQ(levels.size(), 2u);
    // Measured from the refusal, not from the time-out: saying no must lead to the same 4 seconds
    // of panel and fade without another wait.
    EXPECT_NEAR(Seconds(levels[1]) - Seconds(exits[0]), 4, 0.1);
    EXPECT_EQ(dump["prefs"]["CurLevel"], 1);
}

// Power is 10 plus 1.5 for each unit between press and ball, so 2 units give 13. That is too weak
// to throw: the ball must stay where it is, unshot, with its power back at 10.
TEST(BasketballScripts, AReleaseAtPowerThirteenThrowsNothingAndThePowerIsTenAgain) {
    const auto dir = eng::test::FreshTempDir("basketball-weak");
    // 1920 x 1080 turned to portrait: 100 pixels a unit, so the press is exactly 2 units above the ball.
    const json dump = eng::test::PlayScript(dir, "basketball_weak_release.json",
                                            "--scene 投篮游戏 --fixed-dt 0.02 --size 1920x1080 --dump-objects");
    ASSERT_TRUE(dump.is_object());
    std::vector<std::string> poses;
    for (const auto& m : MessagesNamed(dump, "PlayerAnim")) poses.push_back(m["key"]);
    // The start button's release reaches the ball as a release without a press: "Idle".
    EXPECT_EQ(poses, (std::vector<std::string>{"Idle", "Ready", "Idle"}));
    EXPECT_TRUE(MessagesNamed(dump, "NextBall").empty());
    int balls = 0;
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "BallCtrl") {
                ++balls;
                EXPECT_EQ(c["fields"]["_power"], 10.0);
                EXPECT_EQ(c["fields"]["_isShot"], false);
                EXPECT_EQ(c["fields"]["_isFreezing"], false);
            }
    // Without this count the checks inside the loop would pass on a dump that holds no ball at
    // all.
    EXPECT_EQ(balls, 1);
}

TEST(BasketballScripts, KeyAFinishesTheNineLevelsAndThenLevelOneComesAgain) {
    const auto dir = eng::test::FreshTempDir("basketball-key-a");
    const json dump = PlayBasketball(dir, "basketball_key_a.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    std::vector<json> levels;
    for (const auto& m : MessagesNamed(dump, "SetUIData")) levels.push_back(m["values"]);
    // Ten set-ups: one for each of the nine levels with its goals, then level 1 again. The whole
    // list is compared, so a level skipped or set up twice fails as well.
    EXPECT_EQ(levels, (std::vector<json>{{1, 5}, {2, 8}, {3, 15}, {4, 18}, {5, 25}, {6, 30}, {7, 35}, {8, 40}, {9, 45}, {1, 5}}));
    EXPECT_EQ(dump["prefs"]["CurLevel"], 1) << "10 after level 9, back to 1 at the next start";
    EXPECT_TRUE(MessagesNamed(dump, "Countdown").size() >= 9u);
}

} // namespace

namespace {

// Width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    // Zero by zero makes both orientation checks fail, since they ask for strictly less and
    // strictly greater.
    if (!f) return {0, 0};
    // A PNG starts with 8 bytes of signature, then the length and the type of its first chunk, 4
    // bytes each. Width follows at byte 16 and height at byte 20, so 24 bytes are enough.
    unsigned char h[24] = {};
    const size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (n < sizeof h) return {0, 0};
    // The numbers are stored with the highest byte first: 00 00 07 80 is 7 * 256 + 128 = 1920.
    auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
    return {be(16), be(20)};
}

TEST(BasketballScripts, TheEntranceButtonOpensTheGameInPortraitAndItsReturnComesBackInLandscape) {
    const auto dir = eng::test::FreshTempDir("basketball-entrance");
    // No scene is named on the command line, so the script has to reach the game through the
    // entrance itself.
    const json dump = eng::test::PlayScript(dir, "entrance_basketball.json", "--fixed-dt 0.02");
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_EQ(dump["scene"], "游戏入口");
    ASSERT_FALSE(dump["activity"].empty());
    EXPECT_EQ(dump["activity"][0]["method"], "PageBegin");
    EXPECT_EQ(dump["activity"][0]["args"], json::array({"LH_Shoot"}));
    // One set-up only: the game was entered once and not started again on the way back.
    EXPECT_EQ(MessagesNamed(dump, "SetUIData").size(), 1u);
    const auto game = PngSize(dir / "basketball-from-entrance.png");
    const auto back = PngSize(dir / "entrance-again.png");
    EXPECT_LT(game.first, game.second) << "portrait";
    EXPECT_GT(back.first, back.second) << "landscape again";
    EXPECT_TRUE(std::filesystem::exists(dir / "basketball-paused.png"));
}

} // namespace

namespace {

TEST(BasketballScripts, PlaysTheSameWithEveryFrameDrawnAsAWindowDraws) {
    const auto dir = eng::test::FreshTempDir("basketball-drawn");
    const json plain = eng::test::PlayScript(dir, "basketball_key_a.json", "--scene 投篮游戏 --fixed-dt 0.02");
    // The first run leaves its preferences in this folder. They are removed so that both runs
    // start from an empty store; otherwise a difference could come from the stored values and not
    // from the drawing.
    std::filesystem::remove_all(dir / "data");
    const json drawn = eng::test::PlayScript(dir, "basketball_key_a.json", "--scene 投篮游戏 --fixed-dt 0.02 --draw-every-frame");
    ASSERT_TRUE(plain.is_object());
    ASSERT_TRUE(drawn.is_object());
    EXPECT_TRUE(drawn["errors"].empty()) << drawn["errors"].dump();
    // Each message carries its frame number, so equality covers the timing as well as the order
    // and content.
    EXPECT_EQ(drawn["messages"], plain["messages"]) << "drawing every frame changes nothing of the play";
    EXPECT_EQ(drawn["prefs"], plain["prefs"]);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

TEST(BasketballAutoPlayer, ABallInTheAirWhenTheTimeRunsOutStillScores) {
    MessageCenter::ClearMsgListener();
    eng::KeyValueStore::Main().DeleteAll();
    TestWorld tw; // seed 1: the first throw goes in
    ASSERT_TRUE(tw->LoadSceneNow("投篮游戏"));
    tw.StepSeconds(2);
    eng::Object* start = tw->Find("BtnStart");
    ASSERT_NE(start, nullptr);
    tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *start));
    auto* clock = tw->FindComponent<CountdownCtrl>();
    auto* ui = tw->FindComponent<UIBasketBallMgr>();
    ASSERT_TRUE(clock && ui);
    BasketballPlayer player(tw);
    ASSERT_TRUE(player.Throw());
    // Leaves a single tick, due in 0.1 seconds, while the ball has only just been released.
    // Stepping 0.2 seconds then ends the time with the ball still in the air, which the missing
    // "Score" confirms.
    clock->TotalTime = 1;
    clock->_timer = 0.1f;
    tw.StepSeconds(0.2f);
    ASSERT_TRUE(eng::Journal::HasMessage("FinishCurLevel"));
    EXPECT_FALSE(eng::Journal::HasMessage("Score"));
    tw.StepSeconds(2.5f);
    const auto& m = eng::Journal::Messages();
    // Gives the position of the first message of that name, or the journal's size when there is
    // none. A missing "Score" would therefore pass the comparison below, and the count after it is
    // what proves the goal.
    auto at = [&](const char* name) {
        return std::find_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }) - m.begin();
    };
    EXPECT_LT(at("FinishCurLevel"), at("Score")) << "the goal came after the time ran out";
    EXPECT_EQ(Count("Score"), 1);
    EXPECT_GE(ui->_curScore, 1) << "counted (a clean shot counts one more)";
    EXPECT_NE(tw->Find("WatchVideoContinue/ContinueUI"), nullptr) << "the offer is open meanwhile";
    MessageCenter::ClearMsgListener();
}

} // namespace

namespace {

TEST(BasketballScripts, TheOtherTwoGameButtonsReportTheirPageAndOpenTheirGamesThroughTheLoadingScreen) {
    struct Case {
        const char* script;
        const char* scene;
        const char* page;
    } cases[] = {{"entrance_penguin.json", "保护企鹅", "LH_Penguin"}, {"entrance_pill.json", "药丸小游戏", "LH_Default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const auto dir = eng::test::FreshTempDir("entrance-games");
        const json dump = eng::test::PlayScript(dir, c.script, "--fixed-dt 0.02");
        ASSERT_TRUE(dump.is_object());
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
        EXPECT_EQ(dump["scene"], c.scene);
        std::vector<json> pages;
        for (const auto& a : dump["activity"])
            if (a["method"] == "PageBegin") pages.push_back(a["args"]);
        // The full list is compared, so the page must be reported exactly once and no other page
        // along with it.
        EXPECT_EQ(pages, (std::vector<json>{json::array({c.page})}));
    }
}

} // namespace

namespace {

TEST(BasketballAutoPlayer, ChasingTheLettersFinishesALevelEarlyWithTheFourOfThem) {
    int finishedEarly = 0;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        eng::KeyValueStore::Main().SetInt("CurLevel", 9); // 45 to score: the letters come first
        eng::WorldConfig config;
        config.seed = seed;
        TestWorld tw(config);
        ASSERT_TRUE(tw->LoadSceneNow("投篮游戏"));
        tw.StepSeconds(2);
        tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *tw->Find("BtnStart")));
        BasketballPlayer player(tw);
        player.chaseLetters = true;
        eng::Ref<UIBasketBallMgr> ui(tw->FindComponent<UIBasketBallMgr>());
        auto over = [&] { return !ui || ui->LevelEnded(); };
        // The cap of 60 throws ends a seed in which neither the letters nor the clock finish the
        // level soon enough.
        while (!over() && player.throws < 60) {
            if (!player.Throw()) break;
            player.WaitForNextBall(over);
        }
        const int letters = Count("GetLetter");
        std::printf("seed %llu: %d throws, %d goals, %d letters\n", static_cast<unsigned long long>(seed), player.throws,
                    Count("Score"), letters);
        // Only seeds that collect all four letters are judged. For those the level must be over
        // below its 45 goals, with level 9 + 1 = 10 stored.
        if (letters == 4) {
            ++finishedEarly;
            EXPECT_TRUE(over());
            EXPECT_LT(Count("Score"), 45);
            EXPECT_EQ(eng::KeyValueStore::Main().GetInt("CurLevel"), 10);
            EXPECT_EQ(tw->Find("Victory"), nullptr) << "a quick finish shows the stars, not the victory panel";
        }
        MessageCenter::ClearMsgListener();
    }
    // At least one of the five seeds has to get there; otherwise the checks above would have been
    // skipped in all of them and the test would prove nothing.
    EXPECT_GE(finishedEarly, 1);
}

} // namespace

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

int Count(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}

struct Figures {
    int throws = 0, goals = 0, cleanShots = 0;
    float seconds = 0;
    bool won = false;
};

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
    auto over = [&] { return !ui || ui->LevelEnded(); };
    while (!over() && tw->Time().time - began < 62) {
        if (!player.Throw()) break;
        player.WaitForNextBall(over);
    }
    f.seconds = static_cast<float>(tw->Time().time - began);
    f.throws = player.throws;
    f.goals = Count("Score");
    f.cleanShots = Count("CleanShot");
    f.won = over() && eng::KeyValueStore::Main().GetInt("CurLevel") == 2 && Count("FinishCurLevel") == 1 && !tw->Find("Defeat");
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
    EXPECT_GT(goals * 2, throws) << "most throws score";
}

} // namespace

namespace {

class Pictures {
public:
    Pictures(TestWorld& tw, std::filesystem::path dir, std::string lang)
        : m_tw(tw), m_dir(std::move(dir)), m_lang(std::move(lang)) {}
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

void TapObject(TestWorld& tw, const std::string& path) {
    eng::Object* o = tw->Find(path);
    ASSERT_NE(o, nullptr) << path;
    tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), *o));
}

TEST(BasketballPictures, TipsAimingCleanShotLetterEndsAndTheSecondCourtInBothLanguages) {
    const auto dir = eng::test::FreshTempDir("basketball-pictures");
    const bool chinese = LanguageLocalization::IsChinese;
    for (const bool zh : {true, false}) {
        LanguageLocalization::IsChinese = zh;
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        eng::WorldConfig config;
        config.seed = 3; // a level with two clean shots
        TestWorld tw(config);
        Pictures shots(tw, dir, zh ? "zh" : "en");
        shots.Install();
        ASSERT_TRUE(tw->LoadSceneNow("投篮游戏"));
        tw.StepSeconds(2);
        shots.Take("tips");
        TapObject(tw, "BtnStart");
        BasketballPlayer player(tw);
        bool aimed = false, clean = false;
        player.beforeRelease = [&] {
            if (!aimed) shots.Take("aim");
            aimed = true;
        };
        eng::Ref<UIBasketBallMgr> ui(tw->FindComponent<UIBasketBallMgr>());
        auto over = [&] { return !ui || ui->LevelEnded(); };
        const size_t seen = eng::Journal::Messages().size();
        while (!over() && player.throws < 12) {
            ASSERT_TRUE(player.Throw());
            player.WaitForNextBall([&] {
                if (!clean && eng::Journal::HasMessage("CleanShot", seen)) {
                    clean = true;
                    tw.StepSeconds(0.45f);
                    shots.Take("clean-shot");
                }
                return over();
            });
            if (ui && !ui->LevelEnded() && player.throws == 2) {
                // A letter lights its slot (the throws of this seed pass no letter).
                MessageCenter::DispatchMessage(Msg::kGetLetter, MessageEntity(std::string("Letter_M(Clone)")));
                tw.StepSeconds(0.4f);
                shots.Take("letter");
            }
        }
        EXPECT_TRUE(clean);
        tw.StepSeconds(0.6f);
        shots.Take("victory");

        // Out of time: the offer, then no, then the defeat panel.
        tw.StepSeconds(4);
        ASSERT_NE(tw->FindComponent<UIBasketBallMgr>(), nullptr);
        tw.StepSeconds(2);
        TapObject(tw, "BtnStart");
        tw->FindComponent<CountdownCtrl>()->TotalTime = 2;
        tw.StepSeconds(3);
        shots.Take("video-offer");
        TapObject(tw, "WatchVideoContinue/ContinueUI/Frame/No");
        tw.StepSeconds(0.5f);
        shots.Take("defeat");

        // The second court, level 6, aiming.
        eng::KeyValueStore::Main().SetInt("CurLevel", 6);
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

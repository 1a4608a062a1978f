// The basketball scene "投篮游戏" played in process: the automatic player wins level 1 over several
// seeds, and the level flow (stored level, the clock, the video offer, letters, the A key) on the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "BasketballPlayer.h"
#include "engine/core/Journal.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/core/MessageCenter.h"
#include "game/games/basketball/UIBasketBallMgr.h"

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

// Round after round through the real scenes in one run: the selection, the living room, its
// celebration and back. Nothing a round makes may outlive it.
#include <gtest/gtest.h>

#include <vector>

#include "LevelShellFixture.h"
#include "game/core/MessageCenter.h"
#include "game/core/SceneMgr.h"

namespace {

using levelshell::LevelShell;

struct Rounds : LevelShell {
    // Steps until the scene named is the active one (at most seconds).
    bool StepUntilScene(const std::string& scene, float seconds) {
        for (float t = 0; t < seconds; t += eng::test::TestWorld::kFrame) {
            if (tw->ActiveSceneName() == scene) return true;
            tw.Step();
        }
        return tw->ActiveSceneName() == scene;
    }
};

TEST_F(Rounds, EachRoundLeavesAsManyObjectsAsTheOneBefore) {
    ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
    tw.StepSeconds(1);
    std::vector<size_t> counts;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        SceneMgr::Instance().LoadNextScene("清洁客厅");
        ASSERT_TRUE(StepUntilScene("清洁客厅", 10));
        tw.StepSeconds(5); // the opening is over
        MessageCenter::DispatchMessage("PLAY_GAMEEND_ANIM", MessageEntity(std::string("清洁客厅")));
        ASSERT_TRUE(StepUntilScene("关卡选择", 40)) << "the celebration leads to the selection";
        tw.StepSeconds(1);
        counts.push_back(tw->ObjectCount());
    }
    EXPECT_EQ(Pref("GamePlayTimes"), 4);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[0]) << "after round " << i + 1;
}

} // namespace

/*
 * Follows a scene request through the loading scene to its target, one frame at a time. Each test
 * loads Playground, asks SceneMgr for another scene, then steps until the active scene name
 * changes, so waits are measured in frames. The cases cover a target that is ready at once, a
 * stopped game clock, a target that does not exist, and the figure shown during the wait.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Armature.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "game/core/SceneLoadingCtrl.h"
#include "game/core/SceneMgr.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

// Steps until the scene is active; returns the frames stepped, or -1 after the cap.
int StepUntilScene(TestWorld& tw, const std::string& scene, int cap = 400) {
    // The name is checked after each step, so a result of 1 means the switch happened within the
    // first frame. A scene already active on entry also costs one step.
    for (int i = 1; i <= cap; ++i) {
        tw.Step();
        if (tw->ActiveSceneName() == scene) return i;
    }
    return -1;
}

TEST(SceneLoading, HoldsForOneHundredAndOneFramesAfterALoadThatIsReadyAtOnce) {
    TestWorld tw;
    ASSERT_TRUE(tw->LoadSceneNow("Playground"));
    SceneMgr::Instance().LoadNextScene("Demo");
    ASSERT_EQ(StepUntilScene(tw, "SceneLoading"), 1);
    auto* ctrl = tw->FindComponent<SceneLoadingCtrl>();
    ASSERT_NE(ctrl, nullptr);
    int shown = StepUntilScene(tw, "Demo");
    EXPECT_EQ(shown, 101) << "frames in which the loading screen was up after the target was ready";
}

TEST(SceneLoading, TheFrameCountDoesNotDependOnGameTime) {
    TestWorld tw;
    ASSERT_TRUE(tw->LoadSceneNow("Playground"));
    // With game time stopped, a wait measured in scaled seconds would never end. Getting 101 again
    // shows that frames are counted.
    tw->SetTimeScale(0);
    SceneMgr::Instance().LoadNextScene("Demo");
    EXPECT_EQ(StepUntilScene(tw, "SceneLoading"), 1);
    EXPECT_EQ(StepUntilScene(tw, "Demo"), 101);
    tw->SetTimeScale(1);
}

TEST(SceneLoading, AMissingTargetGoesBackToWhereThePlayerCameFrom) {
    TestWorld tw;
    ASSERT_TRUE(tw->LoadSceneNow("Playground"));
    SceneMgr::Instance().LoadNextScene("没有这个场景");
    EXPECT_EQ(StepUntilScene(tw, "SceneLoading"), 1);
    // Half of the delay is stepped first to prove that the return is not immediate; the rest is
    // left to StepUntilScene.
    tw.StepSeconds(SceneLoadingCtrl::kBackAfterSeconds / 2);
    EXPECT_EQ(tw->ActiveSceneName(), "SceneLoading") << "the loading screen shows for a moment";
    const int frames = StepUntilScene(tw, "Playground");
    EXPECT_GT(frames, 0) << "then the scene of the request comes back";
    EXPECT_TRUE(eng::Log::Contains("scene not found: 没有这个场景"));
    EXPECT_TRUE(eng::Log::Contains("cannot load 没有这个场景; back to Playground"));
    // Another 200 frames would expose a second attempt at the missing scene or a second return.
    tw.Step(200);
    EXPECT_EQ(tw->ActiveSceneName(), "Playground") << "once";
}

TEST(SceneLoading, TheFigureJumpsInAScreenshotTakenDuringTheWait) {
    TestWorld tw;
    auto& render = tw->InstallSys(std::make_unique<eng::RenderSystem>(eng::RenderConfig{}));
    ASSERT_TRUE(tw->LoadSceneNow("Playground"));
    SceneMgr::Instance().LoadNextScene("Demo");
    StepUntilScene(tw, "SceneLoading");
    // Twenty frames lie well inside the 101-frame wait, so the loading scene is still up for the
    // checks and the screenshot.
    tw.Step(20);
    auto* ctrl = tw->FindComponent<SceneLoadingCtrl>();
    ASSERT_TRUE(ctrl && ctrl->_bone);
    EXPECT_TRUE(ctrl->_bone->GetObject().ActiveInHierarchy());
    EXPECT_EQ(ctrl->_bone->LastAnimationName(), "Jump");
    const auto shot = std::filesystem::temp_directory_path() / "lh-scene-loading.png";
    ASSERT_TRUE(render.SaveScreenshot(shot));
    // The mascot is yellow; the background cream. Some pixel around the centre must be the mascot's.
    bool sawFigure = false;
    // Samples every tenth pixel of a central block and stops at the first match, so the exact pose
    // of the jump does not matter.
    for (int y = 100; y < 600 && !sawFigure; y += 10)
        for (int x = 440; x < 840 && !sawFigure; x += 10) {
            eng::Color c = render.PixelAt({static_cast<float>(x), static_cast<float>(y)});
            // Low blue is what separates yellow from cream, which is bright in all three channels.
            sawFigure = c.r > 0.9f && c.g > 0.6f && c.g < 0.9f && c.b < 0.4f;
        }
    EXPECT_TRUE(sawFigure);
}

} // namespace

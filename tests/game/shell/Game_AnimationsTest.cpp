/*
 * Plays the celebration screen from its announcement to the scene change and checks its timing and
 * its ways out. The title comes first, then the left figure, then the right one, while three
 * spoken lines run alongside. The screen leaves by itself when both the figures' flag
 * _isAnimFinish and the voices' flag IsFinishEffect have come up; the skip button leaves without
 * waiting for either. Leaving opens the loading screen and counts the round, and the celebration
 * stays on top for about a second before it is destroyed. The parameterised tests at the end check
 * how its backdrop fits different screens.
 */
#include <gtest/gtest.h>

#include "LevelShellFixture.h"
#include "engine/anim/Armature.h"
#include "engine/ui/Image.h"
#include "game/core/MessageCenter.h"
#include "game/shell/GameEnd.h"
#include "game/shell/Game_Animations.h"

namespace {

using levelshell::LevelShell;

struct Celebration : LevelShell {
    GameEnd* end = nullptr;
    // Voices come first, as the listener starts the lines through them when a chore is announced.
    Celebration() {
        Voices();
        end = tw->InstantiateTemplate("GameEnd")->GetComponent<GameEnd>();
    }
    /// Announces the chore and returns its screen (its Start runs in the next frame).
    Game_Animations* Show(const std::string& key) {
        MessageCenter::DispatchMessage("PLAY_GAMEEND_ANIM", MessageEntity(key));
        // Gives null when the key produced no screen. The screen has not started yet on return, so
        // a test can still change it before its first frame.
        return end->_obj ? end->_obj->GetComponent<Game_Animations>() : nullptr;
    }
    // An empty reference counts as inactive, so a figure that is missing fails a check for its
    // presence instead of crashing it.
    static bool Active(const eng::Ref<eng::ClipAnimation>& figure) { return figure && figure->GetObject().ActiveInHierarchy(); }
    // Sums the chore's three recordings, named by key and number, such as "清洁客厅1" to "清洁客厅3". A
    // missing one makes at() throw.
    float LinesLength(const std::string& key) {
        float t = 0;
        for (const char* n : {"1", "2", "3"})
            t += static_cast<float>(VoiceManager::Instance()->_voiceDictionary.at(key + n)->Length());
        return t;
    }
    /// Runs until the active scene is the loading screen; the seconds it took, or -1.
    float SecondsUntilLoading(float cap) {
        // Unscaled time keeps the measurement and the cap working whatever the time scale is. The
        // cap ends the loop when the screen never leaves.
        const double start = tw->Time().unscaledTime;
        while (tw->ActiveSceneName() != "SceneLoading" && tw->Time().unscaledTime - start < cap) tw.Step();
        return tw->ActiveSceneName() == "SceneLoading" ? static_cast<float>(tw->Time().unscaledTime - start) : -1;
    }
};

TEST_F(Celebration, TheTitlePopsInThenTheLeftFigureThenTheRightOne) {
    Game_Animations* anim = Show("清洁客厅");
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->_txtTitle->GetObject().ActiveSelf());
    // This frame runs the screen's Start, which brings the title up; until then it is hidden.
    tw.Step();
    EXPECT_TRUE(anim->_txtTitle->GetObject().ActiveSelf());
    EXPECT_EQ(anim->_txtTitle->text, "客厅干干净净！");
    // The checkpoints add up from here: 0.55 s and 0.85 s lie on either side of the left figure's
    // entry at 0.8 s, 1.85 s and 2.15 s on either side of the right one's at 0.8 + 1.2 = 2.0 s,
    // and 3.25 s is past the right figure's entrance.
    tw.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(anim->_txtTitle->color.a, 1);
    EXPECT_FALSE(Active(anim->animationLeft)) << "the left figure waits for the title's shake (0.8 s)";
    tw.StepSeconds(0.3f);
    ASSERT_TRUE(Active(anim->animationLeft));
    EXPECT_TRUE(anim->animationLeft->IsPlaying("PopIn"));
    EXPECT_EQ(anim->_leftBone->LastAnimationName(), "Step");
    EXPECT_FALSE(Active(anim->animationRight));
    tw.StepSeconds(1.0f);
    EXPECT_FALSE(Active(anim->animationRight)) << "the right figure waits for the left one's entrance (1.2 s)";
    tw.StepSeconds(0.3f);
    ASSERT_TRUE(Active(anim->animationRight));
    EXPECT_EQ(anim->_rightBone->LastAnimationName(), "Step");
    EXPECT_TRUE(anim->_leftBone->IsPlaying()) << "the left figure keeps cheering";
    // The right figure being on screen is not enough; the flag waits until its entrance is over.
    EXPECT_FALSE(anim->_isAnimFinish);
    tw.StepSeconds(1.1f);
    EXPECT_TRUE(anim->_isAnimFinish);
    EXPECT_TRUE(anim->_rightBone->IsPlaying());
    EXPECT_EQ(Calls("LoadMyNativeAd"), 1);
}

TEST_F(Celebration, LeavesForTheSelectionOnceFiguresAndLinesAreDoneAndCountsEachRound) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tw->LoadSceneNow("ShellDemo"));
        tw.Step();
        Game_Animations* anim = Show("清洁客厅");
        ASSERT_TRUE(anim);
        // A reference that empties on destruction, so the screen's end can be seen without
        // touching a dead object.
        eng::Ref<eng::Object> screen(&anim->GetObject());
        const float lines = LinesLength("清洁客厅");
        // The cap of five seconds beyond the lines turns a screen that never leaves into -1, which
        // the next assertion rejects.
        const float took = SecondsUntilLoading(lines + 5);
        ASSERT_GT(took, 0);
        EXPECT_NEAR(took, lines, 0.2f) << "the lines outlast the figures, so they decide";
        EXPECT_EQ(SceneMgr::Instance().SceneName, std::optional<std::string>("关卡选择"));
        // PlayTimes reads 1 after both rounds, while GamePlayTimes grows by one with each.
        EXPECT_EQ(Pref("PlayTimes"), 1);
        EXPECT_EQ(Pref("GamePlayTimes"), round);
        EXPECT_TRUE(screen) << "the screen stays over the loading screen for a second";
        tw.StepSeconds(1.1f);
        EXPECT_FALSE(screen);
        // The flag has been taken down again after leaving, so it cannot vouch for the lines of
        // the next round.
        EXPECT_FALSE(VoiceManager::Instance()->IsFinishEffect);
    }
    // The call count spans both rounds, so 2 means one call per celebration.
    EXPECT_EQ(Calls("LoadMyNativeAd"), 2);
}

TEST_F(Celebration, ALeftFigureWithNeitherEntranceNeverStartsTheRightOneAndOnlySkipLeaves) {
    Game_Animations* anim = Show("清洁客厅");
    // A figure whose armature has no "Step" and no "Step1" (the mascot's own: Idle, Explain, Laugh, Jump).
    anim->animationLeft->GetObject().GetComponentInChildren<eng::Armature>(true)->armatureName = "Mascot";
    // The armature was swapped before the screen's first frame. The wait runs well past the lines,
    // so that just the figures can be holding the screen.
    tw.StepSeconds(LinesLength("清洁客厅") + 5);
    EXPECT_TRUE(Active(anim->animationLeft));
    EXPECT_FALSE(Active(anim->animationRight));
    EXPECT_FALSE(anim->_isAnimFinish);
    EXPECT_TRUE(VoiceManager::Instance()->IsFinishEffect) << "the lines are over, yet the screen stays";
    // An empty value means that no destination has been requested so far.
    EXPECT_FALSE(SceneMgr::Instance().SceneName);
    TapUI("SkipButton");
    EXPECT_EQ(SceneMgr::Instance().SceneName, std::optional<std::string>("关卡选择"));
    EXPECT_EQ(Pref("GamePlayTimes"), 1);
}

TEST_F(Celebration, TheToiletFiguresUseStep1AndNewAnimationAndKeepPlayingThem) {
    Game_Animations* anim = Show("清洁厕所");
    // 1.0 s is past the left figure's entry at 0.8 s; the next step reaches 2.3 s, past the right
    // one's at 2.0 s, and the last 3.7 s, when the entrances are over.
    tw.StepSeconds(1.0f);
    ASSERT_TRUE(anim->_leftBone);
    EXPECT_EQ(anim->_leftBone->LastAnimationName(), "Step1");
    tw.StepSeconds(1.3f);
    ASSERT_TRUE(Active(anim->animationRight));
    EXPECT_EQ(anim->_rightBone->LastAnimationName(), "newAnimation");
    EXPECT_TRUE(anim->_leftBone->IsPlaying()) << "a figure without \"Step\" goes on with the entrance it played";
    tw.StepSeconds(1.4f);
    EXPECT_TRUE(anim->_isAnimFinish);
    EXPECT_TRUE(anim->_rightBone->IsPlaying());
}

TEST_F(Celebration, SkipStopsTheLinesAndLeavesOnceHoweverOftenItIsTapped) {
    Game_Animations* anim = Show("烫叠衣服");
    tw.StepSeconds(0.5f);
    auto* img = dynamic_cast<eng::Image*>(anim->_btnSkip->TargetGraphic());
    ASSERT_TRUE(img && img->GetSprite());
    EXPECT_EQ(img->GetSprite()->Name(), "LanguageLocalization/Sprites/CNSprite/跳过");
    TapUI("SkipButton");
    EXPECT_EQ(tw->ActiveSceneName(), "SceneLoading");
    EXPECT_FALSE(VoiceManager::Instance()->_voiceSource->IsPlaying());
    tw.Step();
    // Calls the button directly, since the loading screen is already active by now. A second press
    // must neither count the round again nor start another change of scene.
    anim->_btnSkip->Press(); // the screen is still up for a second
    // Long enough for the second line to have started had the sequence survived, and for the
    // lingering screen to be gone.
    tw.StepSeconds(LinesLength("烫叠衣服"));
    EXPECT_EQ(Pref("GamePlayTimes"), 1);
    EXPECT_EQ(Pref("PlayTimes"), 1);
    EXPECT_EQ(Played("烫叠衣服2"), 0);
    EXPECT_FALSE(end->_obj);
}

// Phones from 16:9 to 21:9 and 4:3 tablets: the backdrop fills the whole screen at its own proportions
// (its rays and halo keep their shape), centred, with its 1920 x 1080 middle over the reference area.
struct ScreenShape {
    // The chore whose screen is shown at this size. The five values pair each chore with a
    // different shape, so every one of the celebration screens is measured once.
    const char* chore;
    int width, height;
};

// Adds the parameter to the existing fixture, so its helpers stay usable in the parameterised
// test.
struct CelebrationOnScreen : Celebration, ::testing::WithParamInterface<ScreenShape> {};

TEST_P(CelebrationOnScreen, TheBackdropCoversTheScreenUnstretched) {
    const ScreenShape shape = GetParam();
    // The size is set before the screen is built, so its layout is worked out for this shape from
    // the start.
    eng::Screen::SetSize(shape.width, shape.height);
    Game_Animations* anim = Show(shape.chore);
    ASSERT_TRUE(anim);
    tw.Step(2);
    eng::Object* backdrop = anim->GetObject().FindDescendant("Backdrop");
    ASSERT_TRUE(backdrop);
    auto* rect = backdrop->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(rect);
    auto* image = backdrop->GetComponent<eng::Image>();
    ASSERT_TRUE(image && image->GetSprite());
    const eng::SpriteRect picture = image->GetSprite()->Rect();
    // Guards the division by the picture's height below.
    ASSERT_GT(picture.height, 0);
    const auto c = rect->GetScreenCorners(); // bottom-left, top-left, top-right, bottom-right
    // Width and height come from the opposite corners, top-right minus bottom-left, in screen
    // pixels.
    const float w = c[2].x - c[0].x, h = c[2].y - c[0].y;
    // Half a pixel is allowed for rounding. At 1680 x 720 the picture must reach from at most 0.5
    // to at least 1679.5 across, and its centre must lie within half a pixel of (840, 360).
    EXPECT_LE(c[0].x, 0.5f);
    EXPECT_LE(c[0].y, 0.5f);
    EXPECT_GE(c[2].x, shape.width - 0.5f);
    EXPECT_GE(c[2].y, shape.height - 0.5f);
    EXPECT_NEAR(w / h, picture.width / picture.height, 1e-3f) << "the picture's own proportions";
    EXPECT_NEAR(c[0].x + w / 2, shape.width / 2.0f, 0.5f);
    EXPECT_NEAR(c[0].y + h / 2, shape.height / 2.0f, 0.5f);
}

// Width to height runs from 1680 / 720 = 2.33 through 2.17 and 1.78 down to 1.33, so the backdrop
// is tried on screens both wider and narrower than its 16:9 middle.
INSTANTIATE_TEST_SUITE_P(Shapes, CelebrationOnScreen,
                         ::testing::Values(ScreenShape{"清洁客厅", 1680, 720}, ScreenShape{"整理房间", 2340, 1080},
                                           ScreenShape{"晾洗衣服", 1280, 720}, ScreenShape{"烫叠衣服", 2048, 1536},
                                           ScreenShape{"清洁厕所", 960, 720}));

} // namespace

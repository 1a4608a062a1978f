// The entrance "游戏入口": the intro cartoon once per run, its skip button, the mascot's reactions and
// the start button, played on the real scene.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/anim/Armature.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"
#include "game/shell/DaBaoAnimCtrl.h"
#include "game/shell/UICartoonMgr.h"

namespace {

using shelltest::Shell;

// Fixture for the tests that open the entrance scene. Its helpers look objects up afresh on every
// call, so they stay valid after a scene reload, which would leave stored pointers dangling.
struct Entrance : Shell {
    // Loads the scene at once and steps one frame, so that what the scene does in its first frame
    // has happened before the checks. The ASSERT leaves just this helper when it fails; the
    // calling test body carries on.
    void Open() {
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step();
    }
    // True when the three parts are visible together. Its negation would also hold with two of
    // them showing, so a check that the content is hidden has to name the parts one by one.
    bool ContentShown() { return Shown("EntranceCanvas") && Shown("MascotStage") && Shown("StartCanvas"); }
    UICartoonMgr* Cartoon() { return Get<UICartoonMgr>("Cartoon"); }
    eng::Armature* CartoonAnim() { return Get<eng::Armature>("CartoonAnim"); }
    static VoiceManager* Voices() { return VoiceManager::Instance(); }
    static bool Speaking() { return Voices() && Voices()->_voiceSource->IsPlaying(); }
    // Needs a living VoiceManager, unlike Speaking(), which answers false without one. Returns the
    // source's clip string, which can carry a folder path in front of the line's name; the tests
    // therefore search in it instead of comparing.
    static std::string Line() { return Voices()->_voiceSource->clip; }
    // The name has to be a key of the dictionary, since at() throws on an unknown one. Reading the
    // length from the recording keeps the timings right when a line is recorded anew.
    static float LineLength(const std::string& line) { return static_cast<float>(Voices()->_voiceDictionary.at(line)->Length()); }
};

TEST_F(Entrance, TheCartoonPlaysOnTheFirstVisitOnlyAndItsSkipShowsTheEntrance) {
    Open();
    EXPECT_TRUE(Shown("Cartoon"));
    // The three are joined with || inside the EXPECT_FALSE, so a single visible part is enough to
    // fail.
    EXPECT_FALSE(Shown("EntranceCanvas") || Shown("MascotStage") || Shown("StartCanvas"));
    EXPECT_EQ(CartoonAnim()->LastAnimationName(), "Step");
    EXPECT_TRUE(CartoonAnim()->IsPlaying());
    EXPECT_TRUE(Speaking());
    EXPECT_NE(Line().find("入口_大家好"), std::string::npos);
    EXPECT_EQ(Played("BGM1"), 1);

    tw.StepSeconds(1);
    TapUI("BtnSkip");
    EXPECT_TRUE(ContentShown());
    EXPECT_FALSE(Shown("Cartoon"));
    EXPECT_FALSE(Shown("BtnSkip"));
    EXPECT_EQ(Sent("ShowMoreGameItem"), 1);

    // Leaving and coming back in the same run: the entrance at once, no cartoon, no second message.
    ASSERT_TRUE(tw->LoadSceneNow("关卡选择"));
    tw.Step();
    Open();
    EXPECT_TRUE(ContentShown());
    EXPECT_FALSE(Shown("Cartoon"));
    // Gives a late message time to arrive before the count is compared; it must still be the 1
    // from the first visit.
    tw.StepSeconds(1);
    EXPECT_EQ(Sent("ShowMoreGameItem"), 1);
    EXPECT_EQ(Played("BGM1"), 2) << "the music starts again on every visit";
}

TEST_F(Entrance, SkippingSilencesTheLinesAtOnce) {
    Open();
    // Half a second past the first line puts the skip in the middle of the second one, with
    // further lines still waiting to be spoken.
    tw.StepSeconds(LineLength("入口_大家好") + 0.5f);
    ASSERT_TRUE(Speaking());
    EXPECT_NE(Line().find("入口1"), std::string::npos);
    TapUI("BtnSkip");
    EXPECT_FALSE(Speaking());
    EXPECT_EQ(Voices()->_index, VoiceManager::kNoSequence);
    // Long enough for a wait left over from the stopped sequence to run out and betray itself by
    // starting a line.
    tw.StepSeconds(20);
    EXPECT_FALSE(Speaking()) << "no later line starts";
    // A sequence that was cut off does not count as finished, so the flag stays down even long
    // afterwards.
    EXPECT_FALSE(Voices()->IsFinishEffect);
}

TEST_F(Entrance, TheCartoonEndsByItselfAndLeavesTheLinesRunning) {
    Open();
    // Taken from the armature data, so the test follows the animation when its duration changes.
    const float length = CartoonAnim()->Data()->FindAnimation("Step")->duration;
    const float lines = LineLength("入口_大家好") + LineLength("入口1") + LineLength("入口2") + LineLength("入口3");
    EXPECT_GT(length, 5.0f);
    EXPECT_LT(length, lines) << "the cartoon hands over to the entrance while the last line invites the tap";
    // Brackets the end of the animation: 0.1 s before it nothing may have changed, and the 0.2 s
    // step below ends 0.1 s after it.
    tw.StepSeconds(length - 0.1f);
    EXPECT_EQ(Sent("ShowMoreGameItem"), 0);
    EXPECT_TRUE(Shown("Cartoon"));
    tw.StepSeconds(0.2f);
    EXPECT_EQ(Sent("ShowMoreGameItem"), 1);
    EXPECT_TRUE(ContentShown());
    EXPECT_FALSE(Shown("Cartoon"));
    EXPECT_TRUE(Speaking()) << "an ending cartoon does not stop the lines";
    // About length + 0.1 s have passed by now, so this step ends near lines + 0.4 s, just beyond
    // the last line.
    tw.StepSeconds(lines - length + 0.3f);
    EXPECT_TRUE(Voices()->IsFinishEffect) << "the lines are spoken to their end";

    Cartoon()->Skip(); // a skip arriving after the end changes nothing
    EXPECT_EQ(Sent("ShowMoreGameItem"), 1);
}

TEST_F(Entrance, TheSkipButtonWearsOneOfItsColoursAndTheLanguagesPicture) {
    struct Case {
        const char* lang;
        const char* folder;
        const char* word;
    } cases[] = {{"zh", "CNSprite", "跳过"}, {"en", "ENGSprite", "Skip"}};
    for (const auto& c : cases) {
        // The cartoon plays once per run, so each language needs a run of its own to get the skip
        // button again. The language is set after this reset and before the scene opens.
        shelltest::FreshRun();
        eng::RunSettings::Get().languageOverride = c.lang;
        Open();
        auto* image = Get<eng::Image>("BtnSkip");
        ASSERT_TRUE(image);
        const auto& colours = Cartoon()->_colors;
        // Membership in the list is enough, so the test passes whichever colour was picked.
        EXPECT_NE(std::find(colours.begin(), colours.end(), image->color), colours.end()) << c.lang;
        // The picture's file name is the same in both languages and the folder alone changes; the
        // label's text is what gets translated.
        EXPECT_EQ(image->sprite, std::string("LanguageLocalization/Sprites/") + c.folder + "/跳过");
        ASSERT_TRUE(image->GetSprite()) << c.lang;
        EXPECT_EQ(Find("BtnSkip")->GetComponentInChildren<eng::Text>()->text, c.word);
    }
}

// Starts each mascot test past the cartoon, with the entrance content showing. A fatal failure in
// SetUp keeps the test body from running, so the bodies may use ctrl and its _bone without
// checking them.
struct Mascot : Entrance {
    void SetUp() override {
        Open();
        TapUI("BtnSkip");
        tw.Step();
        ASSERT_TRUE(Shown("DaBao"));
        ctrl = Get<DaBaoAnimCtrl>("DaBao");
        ASSERT_TRUE(ctrl && ctrl->_bone);
    }
    // World position of the middle of a part's collider: the object's position plus the box
    // offset, so (1, 2) with offset (0, 0.5) gives (1, 2.5). The offset is added without scale or
    // rotation, and the part must exist and carry a box collider.
    eng::Vec2 Centre(const std::string& part) {
        eng::Object* o = Find(part);
        auto* box = o->GetComponent<eng::BoxCollider2D>();
        const eng::Vec3 p = o->GetTransform().Position();
        return {p.x + box->offset.x, p.y + box->offset.y};
    }
    DaBaoAnimCtrl* ctrl = nullptr;
};

TEST_F(Mascot, TheHeadExplainsAndTheBodyLaughsThenItIdlesAgain) {
    struct Case {
        const char* part;
        const char* animation;
        const char* effect;
    } cases[] = {{"Head", "Explain", "点击场景"}, {"Body", "Laugh", "大宝笑声"}};
    EXPECT_EQ(ctrl->_bone->LastAnimationName(), "Idle");
    for (const auto& c : cases) {
        // Played() counts up over the test, so the effect is compared with its count just before
        // the tap.
        const int before = Played(c.effect);
        TapWorld(Centre(c.part));
        EXPECT_TRUE(ctrl->_isPlaying) << c.part;
        EXPECT_EQ(ctrl->_bone->LastAnimationName(), c.animation);
        EXPECT_EQ(Played(c.effect), before + 1);
        // Waits out the reaction, with 0.1 s to spare for the return to Idle. The next case
        // depends on that, because taps during a reaction are ignored.
        tw.StepSeconds(ctrl->_bone->Data()->FindAnimation(c.animation)->duration + 0.1f);
        EXPECT_FALSE(ctrl->_isPlaying) << c.part;
        EXPECT_EQ(ctrl->_bone->LastAnimationName(), "Idle");
        EXPECT_TRUE(ctrl->_bone->IsPlaying());
    }
}

TEST_F(Mascot, TapsDuringAReactionOrBesideTheMascotDoNothing) {
    TapWorld(Centre("Head"));
    ASSERT_EQ(ctrl->_bone->LastAnimationName(), "Explain");
    // Remembers how far the reaction has run, so that the later taps can be shown to let it go on.
    const float started = ctrl->_bone->CurrentTime();
    TapWorld(Centre("Body"));
    TapWorld(Centre("Head"));
    EXPECT_EQ(ctrl->_bone->LastAnimationName(), "Explain");
    EXPECT_GT(ctrl->_bone->CurrentTime(), started) << "the reaction runs on, not restarted";
    EXPECT_EQ(Played("大宝笑声"), 0);
    EXPECT_EQ(Played("点击场景"), 1);
    // Must outlast the "Explain" reaction; the assertion below stops the test if it does not,
    // since the taps that follow would then be ignored for the wrong reason.
    tw.StepSeconds(2.1f);
    ASSERT_FALSE(ctrl->_isPlaying);

    TapWorld({3.0f, -4.5f});                       // the floor
    TapWorld(Centre("Head") + eng::Vec2{0, 4.0f}); // the wall above the cap
    EXPECT_FALSE(ctrl->_isPlaying);
    EXPECT_EQ(ctrl->_bone->LastAnimationName(), "Idle");
    EXPECT_EQ(Played("点击场景"), 1);
}

TEST_F(Entrance, TheStartButtonLeadsToTheChoreSelection) {
    Open();
    TapUI("BtnSkip");
    TapUI("BtnStart");
    EXPECT_TRUE(eng::Log::Contains("游戏开始按钮声音"));
    EXPECT_EQ(Played("按钮3"), 1);
    // The destination is recorded as soon as the button is tapped, while the loading scene still
    // has to come and go. The next two checks follow that order: first "SceneLoading", then the
    // destination itself.
    EXPECT_EQ(SceneMgr::Instance().SceneName, "关卡选择");
    EXPECT_TRUE(StepUntilScene("SceneLoading", 3));
    EXPECT_TRUE(StepUntilScene("关卡选择"));
    EXPECT_TRUE(AudioManager::Instance()->GetObject().IsPersistent());
    EXPECT_TRUE(VoiceManager::Instance()) << "the entrance's services live on";
}

} // namespace

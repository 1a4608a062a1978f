// The penguin puzzle's rules on its real scene, driven by injected pointer input.
#include "PenguinSceneFixture.h"

#include "engine/anim/Armature.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Messages.h"
#include "game/games/penguin/PFBombCtrl.h"
#include "game/games/penguin/PFJsonConfig.h"
#include "game/games/penguin/PFLevelBtn.h"
#include "game/games/penguin/PFLevelCtrl.h"
#include "game/games/penguin/PFPenguinCtrl.h"
#include "game/games/penguin/PFShapeCtrl.h"

namespace {

using namespace pftest;

// Plays the puzzle on its loaded scene with injected taps and drags, then checks objects, message
// counts, log lines and stored values. A level runs in a fixed course: shapes are handed out and
// dropped one by one, the last drop stops the clock, and the sun then crosses and decides between
// victory and failure. Tests therefore wait for the start-time message before they touch the
// current shape. Message and log counts add up over a whole test, even across scene loads, so a
// wait for a later event must ask for a higher count.
int Clones(eng::World& w, const std::string& name) {
    int n = 0;
    w.ForEachObject([&](eng::Object& o) { n += o.Name() == name + "(Clone)"; }, false);
    return n;
}

TEST_F(PenguinScene, AListOfNEntriesHandsOutNShapesThenStopsTheClockOnceAndStartsTheSunAfterItsDelay) {
    Load(2); // barrel, barrel, rectangle; sun delay 2 s
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    for (int i = 0; i < 3; ++i) {
        // The count is a running total: the wait for the second shape needs two messages, since
        // one is already there from the first.
        ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime, i + 1)) << i;
        PressDrop();
    }
    tw.Step(30);
    EXPECT_EQ(Clones(tw.world(), "ShapeBarrel"), 2);
    EXPECT_EQ(Clones(tw.world(), "ShapeRectangle"), 1);
    EXPECT_EQ(Sent(Msg::kPFOnStartTime), 3);
    EXPECT_EQ(Sent(Msg::kPFOnStopTime), 1);
    EXPECT_EQ(Logged("准备下雨"), 1);
    // Only about half a second of the two has passed since the last drop; the 2.1 s stepped next
    // go beyond the delay.
    EXPECT_EQ(Sent(Msg::kOnCreateAcidRain), 0) << "not before the delay";
    tw.StepSeconds(2.1f);
    EXPECT_EQ(Sent(Msg::kOnCreateAcidRain), 1);
    // A press on the (slid away) button after the list is used up drops nothing more.
    hand->OnMouseDown();
    tw.Step(10);
    EXPECT_EQ(Sent(Msg::kPFOnStopTime), 1);
    // Three drops moved the bar three places; the extra press did not move it again.
    EXPECT_EQ(ui->_tipsIndex, 3);
}

TEST_F(PenguinScene, AnEntryThatNamesNoKindIsSkippedSoTheLevelStillReachesTheSun) {
    Load(0);
    // Replaced after the scene has loaded but before the first shape is handed out, so the hand
    // works through this list from its beginning.
    mgr->_levels[0]->GetComponent<PFLevelCtrl>()->_shapeTpye = {"正方形", "长方形"};
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    EXPECT_EQ(Logged("未知的形状: 正方形"), 1);
    EXPECT_EQ(hand->_shape->Name(), "ShapeRectangle(Clone)");
    PressDrop();
    // One drop ends a list of two, because the unknown entry never became a shape to wait for.
    EXPECT_EQ(Sent(Msg::kPFOnStopTime), 1);
    EXPECT_EQ(ui->_tipsIndex, 2) << "the bar counted past the unknown entry too";
    EXPECT_EQ(Obj("Canvas/ShapeBar/长方形/Used/Count").GetComponent<eng::Text>()->text, "0");
}

TEST_F(PenguinScene, AShapeOverlappingAnythingCannotBeDroppedAndTheButtonComesBackOnlyWhenItIsClear) {
    Load(0); // a plank and two ice pillars under the placing area
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    eng::Object* shape = hand->_shape.Get();
    ASSERT_NE(shape, nullptr);
    // Hold the plank down into the pillars (the placing area ends at y 2, so move the pillar up to it).
    eng::Object& pillar = Obj("Levels/Level1/Pillar1");
    // The placing area stops at y = 2, so a pillar raised to 1.8 reaches into it and overlaps the
    // plank without any dragging.
    pillar.GetTransform().SetPosition({-1.25f, 1.8f, 0});
    tw.Step(5);
    EXPECT_TRUE(hand->_isShape);
    EXPECT_TRUE(Obj(shape->Path() + "/图片/Blocked").ActiveSelf());
    tw.Step(30);
    EXPECT_FLOAT_EQ(hand->GetTransform().Position().x, PFOnClickCtrl::kHiddenX) << "the button is slid away";
    // A double tap on the shape drops nothing, and neither does a press on the button's old place.
    const eng::Vec2 at = ScreenOf(shape->GetTransform().Position());
    tw.Tap(at);
    tw.Tap(at);
    tw.Step(5);
    // The same object is still in hand; a drop would have taken it away or put another in its
    // place.
    EXPECT_EQ(hand->_shape.Get(), shape);
    EXPECT_EQ(Sent(Msg::kPFOnStopTime), 0);
    // Releasing the mouse while it still overlaps leaves the button away; once clear, it comes back.
    DragShapeTo({3, 2.5f});
    EXPECT_FALSE(hand->_isShape);
    EXPECT_FALSE(Obj(shape->Path() + "/图片/Blocked").ActiveSelf());
    DragShapeTo({3, 3});
    // Gives the button half a second to slide back before its position is compared.
    tw.Step(30);
    EXPECT_FLOAT_EQ(hand->GetTransform().Position().x, PFOnClickCtrl::kShownX);
    PressDrop();
    EXPECT_EQ(Sent(Msg::kPFOnStopTime), 1);
}

// Each target lies outside on one or both axes, and only the axis that is outside is corrected:
// (-30, 3) ends at (-9, 3), while (-30, 30) ends at (-9, 5).
TEST_F(PenguinScene, ADraggedShapeStaysInsideThePlacingArea) {
    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    struct Case {
        eng::Vec2 to, expect;
    } cases[] = {{{-30, 3}, {-9, 3}}, {{30, 3}, {9, 3}}, {{0, -3}, {0, 2}}, {{0, 30}, {0, 5}}, {{-30, 30}, {-9, 5}}};
    for (const auto& c : cases) {
        // Screen points beyond the view are fine: the pointer is only read.
        DragShapeTo(c.to);
        const eng::Vec3 p = hand->_shape->GetTransform().Position();
        EXPECT_NEAR(p.x, c.expect.x, 1e-3) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(p.y, c.expect.y, 1e-3) << c.to.x << "," << c.to.y;
        // Returns to the same inside point, so a case does not depend on the edge where the one
        // before it ended.
        DragShapeTo({0, 3});
    }
}

TEST_F(PenguinScene, TheHandHintShowsAfterTenSecondsAndHidesWithTheDrop) {
    Load(2);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    // The first shape is dropped at once: it never asks for the hint.
    PressDrop();
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime, 2));
    EXPECT_EQ(Sent(Msg::kPFOnTipsHand), 0);
    eng::Object& tips = Obj("HandTips");
    // The second shape's ten seconds count from its creation, its 1 s arrival included.
    tw.StepSeconds(8.8f);
    EXPECT_FALSE(tips.ActiveSelf());
    tw.StepSeconds(0.3f);
    EXPECT_TRUE(tips.ActiveSelf());
    EXPECT_EQ(Sent(Msg::kPFOnTipsHand), 1);
    PressDrop();
    EXPECT_FALSE(tips.ActiveSelf());
    // Hiding uses the same message as showing, so the total goes from one to two.
    EXPECT_EQ(Sent(Msg::kPFOnTipsHand), 2);
}

TEST_F(PenguinScene, TheSunStartsOnceMovesThreeSecondsLaterAndWinsPastFifteen) {
    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    // A plank over the penguin, then the sun button and the countdown both ask for the sun.
    PressDrop();
    Click("Canvas/SunlightButton");
    tw.Step();
    auto* sun = tw->FindComponent<PFDarkCloudsCtrl>();
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->_isCreateAcidRain);
    EXPECT_EQ(Sent(Msg::kPFOnPlayPenguinDb), 1) << "Scared, once";
    tw.StepSeconds(2.5f);
    // Sent 2.5 s into the three-second wait. If it restarted the wait, the sun would not be moving
    // 0.6 s later, as is checked below.
    MessageCenter::DispatchMessage(Msg::kOnCreateAcidRain, nullptr);
    EXPECT_EQ(Sent(Msg::kPFOnPlayPenguinDb), 1) << "a second start changes nothing";
    EXPECT_FALSE(sun->_isMove);
    tw.StepSeconds(0.6f);
    EXPECT_TRUE(sun->_isMove);
    EXPECT_LT(sun->GetTransform().Position().x, -14);
    // About 12.8 s after the start the sun is still short of x = 15; the following half second
    // takes it past, and the victory comes with that.
    tw.StepSeconds(9.7f);
    EXPECT_FALSE(Obj("Canvas/VictoryPanel").ActiveSelf()) << "still crossing";
    tw.StepSeconds(0.5f);
    EXPECT_GT(sun->GetTransform().Position().x, 15);
    EXPECT_FALSE(sun->_isMove);
    EXPECT_TRUE(Obj("Canvas/VictoryPanel").ActiveSelf());
    // Victory stores the next level's index, so 0 becomes 1.
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("PFLevelIndex"), 1);
}

TEST_F(PenguinScene, AVictoryAfterAFailureChangesNothing) {
    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    mgr->Fail();
    tw.Step(2);
    const std::string file = PFJsonConfig::Instance()->_path;
    // Anything below 20 s earns three stars, so a victory that was let through would show in the
    // stored star count as well as in the panel.
    mgr->_time = 1; // would be three stars
    mgr->Victory();
    tw.Step(2);
    EXPECT_FALSE(Obj("Canvas/VictoryPanel").ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/FailPanel").ActiveSelf());
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("PFLevelIndex"), 0);
    EXPECT_EQ(PFJsonConfig::Instance()->StarOf(0), 1);
    // The count is static and outlives the scene; the fixture sets it to 0 before each test, which
    // makes 1 the count of this failure alone.
    EXPECT_EQ(PFMgr::FailCount, 1) << "counted a frame after the failure";
    // The hand hint is not shown over a lost level.
    MessageCenter::DispatchMessage(Msg::kPFOnTipsHand, MessageEntity(std::nullopt, true));
    EXPECT_FALSE(Obj("HandTips").ActiveSelf());
}

TEST_F(PenguinScene, SunlightThatLandsAfterTheVictoryDoesNotUndoIt) {
    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    PressDrop();
    tw.StepSeconds(2);
    mgr->Victory();
    tw.Step(2);
    // A precondition for the rest: without a victory already in force, the drop of sunlight would
    // be an ordinary failure.
    ASSERT_TRUE(mgr->IsWon());
    auto* penguin = tw->FindComponent<PFPenguinCtrl>();
    // A drop of sunlight still falling reaches the penguin: nothing happens to it or to the level.
    eng::Object* drop = tw->Instantiate(*tw->FindIncludingInactive("阳光粒子"));
    drop->SetActive(true);
    // Placed just 0.3 above the penguin, so that it reaches it within the ten frames stepped next.
    drop->GetTransform().SetPosition(penguin->GetTransform().Position() + eng::Vec3{0, 0.3f, 0});
    tw.Step(10);
    EXPECT_FALSE(penguin->_isFail);
    EXPECT_FALSE(mgr->isFail);
    EXPECT_FALSE(Obj("Canvas/FailPanel").ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/VictoryPanel").ActiveSelf());
    EXPECT_EQ(Logged("失败"), 0);
    mgr->Victory();
    // Counting on from the stored value a second time would give 2.
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("PFLevelIndex"), 1) << "a second victory does not skip a level";
}

TEST_F(PenguinScene, AStoredLevelOutsideTheListIsClampedWhenTheSceneOpens) {
    struct Case {
        int stored, played;
    } cases[] = {{-3, 0}, {0, 0}, {7, 7}, {14, 14}, {20, 14}};
    for (const auto& c : cases) {
        Load(c.stored);
        EXPECT_EQ(mgr->_index, c.played) << c.stored;
        // The corrected index is written back too: a stored 20 is played as 14 and stays stored as
        // 14.
        EXPECT_EQ(eng::KeyValueStore::Main().GetInt("PFLevelIndex"), c.played) << c.stored;
        // Object names count from 1 and indices from 0, so index 7 is shown by Level8.
        EXPECT_TRUE(Obj("Levels/Level" + std::to_string(c.played + 1)).ActiveSelf()) << c.stored;
    }
}

TEST_F(PenguinScene, ThePlacingTimeOfExactlyTwentySecondsEarnsTwoStars) {
    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    // Quarter-second frames add up to 20.0 exactly.
    for (int i = 0; i < 80; ++i) tw.Step(1, 0.25f);
    EXPECT_EQ(mgr->_time, 20.0f);
    EXPECT_EQ(ui->_timeUI->text, "20");
    PressDrop();
    EXPECT_EQ(mgr->_time, 20.0f) << "the clock stops at the last drop";
    // Long enough for the sun's wait and its whole crossing, after which the victory records the
    // stars.
    tw.StepSeconds(16);
    ASSERT_TRUE(Obj("Canvas/VictoryPanel").ActiveSelf());
    EXPECT_EQ(mgr->_star, 2);
    EXPECT_EQ(PFJsonConfig::Instance()->StarOf(0), 2);
}

TEST_F(PenguinScene, TheShapeBarCountsEachKindDownAndLeavesWithTheLastDrop) {
    Load(0);
    // Sets the bar's list directly, so the counts do not depend on the shapes of the loaded level.
    ui->SetTipsType({"三角形", "圆形", "三角形"});
    auto count = [&](const std::string& kind) {
        return Obj("Canvas/ShapeBar/" + kind + "/Used/Count").GetComponent<eng::Text>()->text;
    };
    EXPECT_EQ(count("三角形"), "2");
    EXPECT_EQ(count("圆形"), "1");
    EXPECT_TRUE(Obj("Canvas/ShapeBar/三角形/Used").ActiveSelf());
    EXPECT_FALSE(Obj("Canvas/ShapeBar/木桶/Used").ActiveSelf());
    // The width follows the number of different kinds, not of entries: three entries of two kinds
    // give 450, while four barrels give 350 further down.
    EXPECT_EQ(Obj("Canvas/ShapeBar").GetComponent<eng::RectTransform>()->sizeDelta.x, 450);
    // The steps follow the list order triangle, circle, triangle, taking the counts from 2 and 1
    // to 1 and 1, then 1 and 0, then 0 and 0.
    const std::pair<const char*, const char*> after[] = {{"1", "1"}, {"1", "0"}, {"0", "0"}};
    for (const auto& [tri, circle] : after) {
        ui->NextTips();
        EXPECT_EQ(count("三角形"), tri);
        EXPECT_EQ(count("圆形"), circle);
    }
    tw.StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(Obj("Canvas/ShapeBar").GetComponent<eng::RectTransform>()->anchoredPosition.y, 1000);

    // The first bar has left the screen with its last entry, so the second list needs a freshly
    // loaded scene.
    Load(0);
    ui->SetTipsType({"木桶", "木桶", "木桶", "木桶"});
    EXPECT_EQ(Obj("Canvas/ShapeBar/木桶/Used/Count").GetComponent<eng::Text>()->text, "4");
    EXPECT_EQ(Obj("Canvas/ShapeBar").GetComponent<eng::RectTransform>()->sizeDelta.x, 350);
}

TEST_F(PenguinScene, AKindIsIntroducedOncePerInstallation) {
    // The fixture marks the kinds as already introduced; removing this key makes one of them new
    // again.
    eng::KeyValueStore::Main().DeleteKey("三角形");
    Load(0);
    ui->NextShapeUI("三角形");
    EXPECT_TRUE(Obj("Canvas/NewShapePanel").ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/NewShapePanel/三角形").ActiveSelf());
    // The key is written when the panel opens, before it is closed, so leaving the game with the
    // panel open still counts as introduced.
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("三角形"), 1);
    Click("Canvas/NewShapePanel/CloseButton");
    tw.Step(2);
    EXPECT_FALSE(Obj("Canvas/NewShapePanel").ActiveSelf());
    EXPECT_FALSE(Obj("Canvas/NewShapePanel/三角形").ActiveSelf());
    ui->NextShapeUI("三角形");
    EXPECT_FALSE(Obj("Canvas/NewShapePanel").ActiveSelf());
    // Loading replaces the scene but not the key-value store, which is what carries the mark from
    // level to level.
    Load(6); // another level, same installation
    ui->NextShapeUI("三角形");
    EXPECT_FALSE(Obj("Canvas/NewShapePanel").ActiveSelf());
}

TEST_F(PenguinScene, TheBombPushesWithItsFullForceWithinOneUnitAndAQuarterAtFour) {
    Load(9); // the first level with a bomb
    auto* bomb = tw->FindComponent<PFBombCtrl>();
    ASSERT_NE(bomb, nullptr);
    const eng::Vec3 at = bomb->GetTransform().Position();
    // Two equal free bodies, 0.5 and 4 units to its left, weightless so only the blast moves them.
    auto body = [&](const char* name, float dx) -> eng::Rigidbody2D& {
        eng::Object& o = tw.Create(name);
        // Parked three units above the bomb at first, out of the way while the new bodies settle
        // into the world.
        o.GetTransform().SetPosition({at.x - dx, at.y + 3, 0});
        auto* c = o.AddComponent<eng::CircleCollider2D>();
        c->radius = 0.1f;
        auto* b = o.AddComponent<eng::Rigidbody2D>();
        b->gravityScale = 0;
        b->mass = 100;
        return *b;
    };
    eng::Rigidbody2D& near = body("Near", 0.5f);
    eng::Rigidbody2D& far = body("Far", 4);
    tw.Step(2);
    // Moved into line with the bomb only now, so they touch nothing before the blast.
    near.GetTransform().SetPosition({at.x - 0.5f, at.y, 0});
    far.GetTransform().SetPosition({at.x - 4, at.y, 0});
    bomb->Bomb();
    bomb->Bomb(); // set off once
    // The blast comes some frames after the call. The loop stops at its log line, so the speeds
    // are read right after the push, and it gives up after 120 frames.
    for (int i = 0; i < 120 && Logged("爆炸") == 0; ++i) tw.Step();
    ASSERT_EQ(Logged("爆炸"), 1);
    tw.Step(1);
    const float vn = near.Velocity().x, vf = far.Velocity().x;
    EXPECT_LT(vn, 0);
    // Both bodies have the same mass, so the ratio of speeds is the ratio of forces: 500 / 2000 =
    // 0.25.
    EXPECT_NEAR(vf / vn, 0.25f, 0.02f);
    // 2000 N for one 0.02 s step on 100 kg.
    EXPECT_NEAR(vn, -2000 * 0.02f / 100, 0.05f);
}

TEST_F(PenguinScene, ALevelButtonPlaysItsUnlockOnceAndThenRests) {
    auto& store = eng::KeyValueStore::Main();
    // The key counts levels from 0, so this is the button named Level2. A stored 2 means that its
    // unlock is still to be played, and playing it turns the value into 3.
    store.SetInt("PFLevelBtn1", 2);
    Load(1);
    Click("Canvas/MenuButton");
    tw.Step(2);
    auto* rig = Obj("Canvas/LevelList/Level2/Anim/Rig").GetComponent<eng::Armature>();
    EXPECT_EQ(rig->LastAnimationName(), "Unlock1");
    EXPECT_EQ(store.GetInt("PFLevelBtn1"), 3);
    EXPECT_EQ(*rig->SlotDisplayIndex("0"), 2) << "slot 0 shows the level number";
    // Long enough for the unlock to end and hand over to the resting animation.
    tw.StepSeconds(1.5f);
    EXPECT_EQ(rig->LastAnimationName(), "Static1");
    // A locked level plays nothing and takes no clicks.
    auto* locked = Obj("Canvas/LevelList/Level3/Anim/Rig").GetComponent<eng::Armature>();
    EXPECT_EQ(locked->LastAnimationName(), "");
    EXPECT_FALSE(Obj("Canvas/LevelList/Level3").GetComponent<eng::Button>()->interactable);
    // The next opening of the list: at rest at once.
    Load(1);
    Click("Canvas/MenuButton");
    tw.Step(2);
    // The stored 3 outlived the reload, so the button goes straight to rest without a second
    // unlock.
    EXPECT_EQ(Obj("Canvas/LevelList/Level2/Anim/Rig").GetComponent<eng::Armature>()->LastAnimationName(), "Static1");
}

TEST_F(PenguinScene, TheFirstTutorialOpensOnceARunAndTurnsItsPagesWithTheirVoices) {
    // The fixture sets this flag to keep the tutorial out of the other tests; clearing it lets the
    // tutorial open here.
    PFTipsUI::Tips1 = false;
    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    auto* tips = tw->FindComponent<PFTipsUI>();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->_isTipsUI);
    EXPECT_EQ(tips->_index, 1);
    EXPECT_TRUE(Obj("Canvas/PFTipsUI/Page1").ActiveSelf());
    tw.Tap({640, 360});
    // The page change takes some frames, and the index and the pages are compared only after it.
    tw.Step(40);
    EXPECT_EQ(tips->_index, 2);
    EXPECT_TRUE(Obj("Canvas/PFTipsUI/Page2").ActiveSelf());
    EXPECT_FALSE(Obj("Canvas/PFTipsUI/Page1").ActiveSelf());
    tw.Tap({640, 360});
    tw.Step(40);
    EXPECT_EQ(tips->_index, 3);
    tw.Tap({640, 360});
    tw.Step(5);
    EXPECT_FALSE(Obj("Canvas/PFTipsUI").ActiveSelf());
    EXPECT_EQ(hand->_shape.Get() != nullptr, true) << "the taps did not reach the play field";
    EXPECT_EQ(Sent(Msg::kPFOnStopTime), 0);
    // Opening the first level again in the same run shows no tutorial.
    Load(0);
    // The first load already sent one start message, so the second load's first shape is message
    // number two.
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime, 2));
    // The static flag was set when the tutorial was shown, and loading a scene does not reset it.
    EXPECT_FALSE(tw->FindComponent<PFTipsUI>()->_isTipsUI);
}

TEST_F(PenguinScene, TheTimeDisplayWaitsForTheFirstShapeAndFreezesAtTheSunButton) {
    Load(0);
    // The first shape has not arrived yet, so scene time passes without being counted as placing
    // time.
    tw.StepSeconds(2.5f);
    EXPECT_EQ(ui->_timeUI->text, "0");
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    tw.StepSeconds(3.2f);
    EXPECT_EQ(ui->_timeUI->text, "3");
    Click("Canvas/SunlightButton");
    tw.StepSeconds(3);
    EXPECT_EQ(ui->_timeUI->text, "3");
    // The time itself has stopped too, and not just its text: three more seconds would have made
    // it about 6.2.
    EXPECT_NEAR(mgr->_time, 3.2f, 0.05f);
}

TEST_F(PenguinScene, APenguinThatFallsOutOfTheWorldFailsWithTheMaskAndSunlightWithout) {
    Load(0);
    auto* penguin = tw->FindComponent<PFPenguinCtrl>();
    ASSERT_NE(penguin, nullptr);
    // Put straight below the world's lower limit, so the failure comes from the fall and not from
    // sunlight.
    penguin->GetTransform().SetPosition({0, -21, 0});
    tw.Step(3);
    EXPECT_TRUE(penguin->_isFail);
    tw.StepSeconds(1.1f);
    EXPECT_NEAR(Obj("遮罩").GetComponent<eng::SpriteRenderer>()->color.a, 0.75f, 1e-3) << "the scene darkens";
    tw.StepSeconds(2);
    EXPECT_TRUE(Obj("Canvas/FailPanel").ActiveSelf());

    Load(0);
    ASSERT_TRUE(StepUntilSent(Msg::kPFOnStartTime));
    Click("Canvas/SunlightButton"); // nothing placed: the sunlight reaches the penguin
    // Covers the sun's three-second wait and enough of its crossing to reach the uncovered
    // penguin.
    tw.StepSeconds(12);
    EXPECT_TRUE(tw->FindComponent<PFPenguinCtrl>()->_isFail);
    // The mask belongs to the fall only: sunlight ends the level with the same panel but leaves
    // the scene undarkened.
    EXPECT_EQ(Obj("遮罩").GetComponent<eng::SpriteRenderer>()->color.a, 0);
    EXPECT_TRUE(Obj("Canvas/FailPanel").ActiveSelf());
}

// The flag is static, so it survives the second load and keeps the music from being started over.
// The fixture resets it to false, which makes the first load here count as the first visit.
TEST_F(PenguinScene, TheMusicStartsOnTheFirstVisitOfARunOnly) {
    Load(0);
    EXPECT_TRUE(PFMgr::IsPlayBGM);
    EXPECT_EQ(Logged("PFBGN1"), 1);
    Load(3);
    EXPECT_EQ(Logged("PFBGN1"), 1);
}

} // namespace

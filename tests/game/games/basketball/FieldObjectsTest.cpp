// The court's smaller pieces: the sliding basket, the score bar, the bush that shakes, the item spray,
// the clock's failure paths.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Journal.h"
#include "engine/core/World.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MessageCenter.h"
#include "game/games/basketball/BallDropItem.h"
#include "game/games/basketball/BasketBall_CommonProgress.h"
#include "game/games/basketball/BasketMove.h"
#include "game/games/basketball/CountdownCtrl.h"
#include "game/games/basketball/DropItemCtrl.h"
#include "game/games/basketball/ObjHited.h"
#include "game/games/basketball/UIBasketBallMgr.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec3;

// Builds small court scenes by hand, one component at a time, then steps the world and reads the
// component's state. Each Field test has its own world, but the message listeners and the
// key-value store live outside it, so the fixture clears them around the test. Clock extends Field
// with a screen manager and a countdown, which its tests drive by messages. Time is advanced only
// by stepping, so expected values follow from the seconds stepped.
class Field : public ::testing::Test {
protected:
    void SetUp() override { MessageCenter::ClearMsgListener(); }
    void TearDown() override {
        // The world is a member of the fixture, so it still exists here: listeners go first, and
        // the components that may own them are destroyed afterwards.
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
    }
    eng::test::TestWorld tw;
};

TEST_F(Field, ASlidingBasketMovesTowardsPointsNearTheMiddleOfTheCourtWhereverItStands) {
    // Started in the frame the basket is made, before its first frame has recorded where it stands.
    eng::Object& basket = tw.Create("Basket");
    basket.GetTransform().SetPosition({2.5f, 4, 0});
    auto* move = basket.AddComponent<BasketMove>();
    // No frame has run yet, so the origin checked after the first step must have been recorded
    // even though the move was already asked for.
    move->MoveHorizontal();
    tw.Step();
    EXPECT_EQ(move->_originPos, (eng::Vec2{2.5f, 4}));
    // Any start value above the basket's path works, since the first smaller position replaces it.
    float lowest = 10;
    for (int i = 0; i < 60 * 8; ++i) {
        tw.Step();
        lowest = std::min(lowest, basket.GetTransform().Position().x);
    }
    // The target is an absolute x, not an offset from the start. Added to the start at 2.5, the
    // same range would give 1.7 to 1.0, and this check would fail.
    EXPECT_LE(lowest, -0.8f + 1e-3f) << "it slides to x = -0.8..-1.5, left of the middle";
    EXPECT_GE(lowest, -1.5f - 1e-3f);
    move->StopMove();
    const float x = basket.GetTransform().Position().x;
    tw.Step(30);
    // Exact equality is meant: after StopMove nothing may write the position again, not even a
    // small remainder of the slide.
    EXPECT_EQ(basket.GetTransform().Position().x, x);
}

// The choice is random, so it is measured over 800 baskets. The tolerance of 0.05 accepts 260 to
// 340 still ones around the expected 300, nearly three standard deviations (about 0.017 each) to
// either side.
TEST_F(Field, AboutThreeEighthsOfTheBasketsChosenToMoveUpAndDownStayStill) {
    int still = 0;
    const int n = 800;
    for (int i = 0; i < n; ++i) {
        eng::Object& basket = tw.Create("Basket");
        auto* move = basket.AddComponent<BasketMove>();
        move->MoveVertical();
        // Asked right after the call, with no frame between, so a missing tween means that the
        // basket was left still and not that its move had ended.
        still += !eng::Tweens::IsTweening(basket);
        tw->Destroy(basket);
    }
    EXPECT_NEAR(static_cast<double>(still) / n, 0.375, 0.05);
}

TEST_F(Field, TheScoreBarIsCutToTheShareReachedNeverNarrowerThanOnePixelNorWiderThanItsPicture) {
    eng::Object& canvas = tw.Create("Canvas");
    canvas.AddComponent<eng::Canvas>();
    eng::Object& fill = tw.Create("Fill", &canvas);
    fill.AddComponent<eng::RectTransform>();
    auto* img = fill.AddComponent<eng::Image>();
    img->SetSprite("Sprites/shared/loading_bar_fill");
    auto* bar = fill.AddComponent<BasketBall_CommonProgress>();
    bar->_img = img;
    bar->MaxProgress = 4;
    tw.Step();
    EXPECT_EQ(BasketBall_CommonProgress::Instance(), bar);
    EXPECT_FLOAT_EQ(img->GetSprite()->Rect().width, 1) << "empty shows one pixel";
    bar->SetProgress(1);
    tw.StepSeconds(1);
    EXPECT_GE(bar->_curProgress, 1);
    const float full = img->GetSprite()->TextureSize().x;
    // The width follows the displayed progress, which is read back here instead of being assumed
    // to be 1. At exactly 1 of 4 it would be a quarter of the picture; half a pixel is allowed
    // for.
    EXPECT_NEAR(img->GetSprite()->Rect().width, bar->_curProgress / 4 * full, 0.5f);
    // 9 of 4 would be 2.25 times the picture's width without the upper limit.
    bar->SetProgress(9);
    tw.StepSeconds(3);
    EXPECT_FLOAT_EQ(img->GetSprite()->Rect().width, full) << "never wider than the picture";
    bar->ResetProgress();
    EXPECT_FLOAT_EQ(img->GetSprite()->Rect().width, 1);
    // A target of 0 (the level data not yet in) must not divide 0 by 0 into a bar of no width at all.
    bar->MaxProgress = 0;
    bar->ResetProgress();
    EXPECT_FLOAT_EQ(img->GetSprite()->Rect().width, 1);
}

// The hit flag belongs to the turn, not to the ball object: a second ball without the next-ball
// message counts as the same turn.
TEST_F(Field, TheBushShakesOncePerBall) {
    eng::Object& bush = tw.Create("Bush");
    bush.AddComponent<eng::CircleCollider2D>()->radius = 0.6f;
    eng::Object& rig = tw.Create("Rig", &bush);
    auto* armature = rig.AddComponent<eng::Armature>();
    armature->armatureName = "CourtBush";
    auto* hit = bush.AddComponent<ObjHited>();
    // Radii 0.6 and 0.4 touch at a centre distance of 1, so a ball starting at y = 2 falls one
    // unit before it meets the bush. It is destroyed afterwards so that it cannot touch the bush
    // during the next drop.
    auto drop = [&] {
        eng::Object& ball = tw.Create("Ball");
        ball.GetTransform().SetPosition({0, 2, 0});
        ball.AddComponent<eng::CircleCollider2D>()->radius = 0.4f;
        ball.AddComponent<eng::Rigidbody2D>();
        tw.StepSeconds(1);
        tw->Destroy(ball);
        tw.Step();
    };
    drop();
    EXPECT_TRUE(hit->_isHit);
    EXPECT_EQ(armature->LastAnimationName(), "Hit");
    // Overwrites the last animation name. Without it the old \"Hit\" would still be there, and the
    // next check could not tell whether a second shake took place.
    armature->Play("Rest", 0);
    drop();
    EXPECT_EQ(armature->LastAnimationName(), "Rest") << "the same ball's turn: no second shake";
    MessageCenter::DispatchMessage(Msg::kNextBall, nullptr);
    EXPECT_FALSE(hit->_isHit);
    drop();
    EXPECT_EQ(armature->LastAnimationName(), "Hit");
}

TEST_F(Field, TheSprayStopsWithItsBallAndEachItemGoesAfterTwoSeconds) {
    eng::Object& item = tw.Create("Star");
    item.AddComponent<eng::Rigidbody2D>()->gravityScale = 0;
    item.AddComponent<DropItemCtrl>();
    // The template is inactive and keeps the name \"Star\", so the count below finds only its
    // clones.
    item.SetActive(false);
    eng::Object& ball = tw.Create("Ball");
    auto* spray = ball.AddComponent<BallDropItem>();
    spray->_items = {eng::Ref<eng::Object>(&item)};
    spray->StartDropItem(ball.GetTransform(), 15);
    auto copies = [&] {
        int n = 0;
        tw->ForEachObject([&](eng::Object& o) { n += o.Name() == "Star(Clone)"; }, false);
        return n;
    };
    tw.Step();
    EXPECT_EQ(copies(), 1) << "the first at once";
    // Less than two seconds have passed since the first item, so none has expired and the count
    // equals the number made so far.
    tw.StepSeconds(1.25f);
    const int soFar = copies();
    EXPECT_GE(soFar, 3);
    EXPECT_LE(soFar, 4);
    tw->Destroy(ball);
    // Now about 2.25 s after the start: the earliest items are past their two seconds, while later
    // ones may remain. A spray that outlived its ball would have added more.
    tw.StepSeconds(1.0f);
    EXPECT_LT(copies(), soFar) << "no more after the ball, and the first ones are gone";
    // The last possible item was made about 1.25 s after the start and expires near 3.25 s; this
    // step ends at about 3.75 s.
    tw.StepSeconds(1.5f);
    EXPECT_EQ(copies(), 0);
}

// The clock on a minimal court: a clock, the screen's canvas with its manager.
class Clock : public Field {
protected:
    void SetUp() override {
        // The base clears the listeners, so it must run before the components exist; called later,
        // it would drop what they had registered.
        Field::SetUp();
        eng::Object& canvas = tw.Create(UIBasketBallMgr::kObjectName);
        canvas.AddComponent<eng::Canvas>();
        ui = canvas.AddComponent<UIBasketBallMgr>();
        eng::Object& clockObj = tw.Create("CountDown");
        clock = clockObj.AddComponent<CountdownCtrl>();
        tw.Step();
    }
    int Panels() { return static_cast<int>(eng::Journal::Activity().size()); }
    UIBasketBallMgr* ui = nullptr;
    CountdownCtrl* clock = nullptr;
};

TEST_F(Clock, WithoutTheVideoTheLevelFailsWhenTheTimeRunsOut) {
    clock->TotalTime = 2;
    MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, true));
    // Each tick takes one second. The extra 0.1 s puts the check clear of the tick, so that frame
    // rounding cannot decide the result.
    tw.StepSeconds(1.1f);
    EXPECT_EQ(clock->TotalTime, 1);
    EXPECT_FALSE(ui->LevelEnded());
    tw.StepSeconds(1.0f);
    EXPECT_EQ(clock->TotalTime, 0);
    EXPECT_TRUE(ui->LevelEnded());
    EXPECT_TRUE(eng::Journal::HasMessage("FinishCurLevel"));
    // -1 is the fallback passed to the read, so getting it back shows that the key was never
    // written.
    EXPECT_EQ(eng::KeyValueStore::Main().GetInt("CurLevel", -1), -1) << "a failure stores nothing";
    tw.StepSeconds(3);
    EXPECT_EQ(clock->TotalTime, 0) << "the clock rests at 0";
}

TEST_F(Clock, AStoppedClockKeepsItsTimeAndTheExitOfThePanelFails) {
    MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, true));
    tw.StepSeconds(2.05f);
    MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, false));
    tw.StepSeconds(3);
    // Two whole ticks from the default of 60; the three seconds after the stop take nothing off.
    EXPECT_EQ(clock->TotalTime, 58);
    MessageCenter::DispatchMessage(Msg::kWVExitBasketball, nullptr);
    EXPECT_TRUE(ui->LevelEnded());
}

TEST_F(Clock, WithTheVideoAllowedButNoPanelInTheSceneTheLevelFailsRatherThanWaitingForEver) {
    clock->IsWatchVedio = true;
    clock->TotalTime = 1;
    MessageCenter::DispatchMessage(Msg::kCountdown, MessageEntity(std::nullopt, true));
    tw.StepSeconds(1.1f);
    // The attempt is counted even though no panel could open, and the failure follows within the
    // same 1.1 s.
    EXPECT_EQ(clock->_watchVedioCount, 1);
    EXPECT_TRUE(ui->LevelEnded());
}

} // namespace

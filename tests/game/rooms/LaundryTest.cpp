// The laundry's behaviours on the real scene "洗衣服", driven by injected pointer input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RoomScene.h"
#include "engine/anim/Armature.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/chores/rooms/MoveItemGaiZi.h"
#include "game/chores/rooms/MoveItemXiYiYe.h"
#include "game/chores/rooms/StartButton.h"
#include "game/chores/rooms/XiYiFuMgr.h"
#include "game/core/MessageCenter.h"
#include "game/core/SceneMgr.h"

namespace laundry_test {

using eng::Vec2;
using eng::Vec3;

// The stages build on each other: Load, then SortAll to reach the washing stage, then ToTheButton
// to reach the poured detergent. A test stops at the stage it needs and continues by hand.
class Laundry : public eng::test::RoomScene {
protected:
    void Load() {
        LoadRoom("洗衣服");
        mgr = tw->FindComponent<XiYiFuMgr>();
        ASSERT_NE(mgr, nullptr);
    }
    void Tap(const std::string& name) { TapAt(name); }
    // The first character of the name picks the basket: "白衣服1" goes to "BaiKuang", anything else
    // to "CaiKuang". The short wait lets the drop register but does not cover the whole shrinking
    // into the basket.
    void Sort(const std::string& piece) {
        const bool white = piece.rfind("白", 0) == 0;
        Drag(At(piece), At(white ? "BaiKuang" : "CaiKuang"));
        tw.StepSeconds(0.2f);
    }
    void SortAll() {
        // Three white and six coloured pieces, deliberately mixed. Sorting ends only when both
        // numbers are reached.
        for (const char* p : {"白衣服1", "彩衣服1", "白衣服2", "彩衣服2", "彩衣服3", "彩衣服4", "白衣服3", "彩衣服5", "彩衣服6"})
            Sort(p);
        // With the 0.2 s inside the last Sort this is 5.4 s, the time after which the washing
        // stage has replaced the sorting stage.
        tw.StepSeconds(5.2f);
    }
    /// Through the washing stage to the poured detergent, with the coloured bundle.
    void ToTheButton() {
        SortAll();
        // The coloured bundle is dropped on the white machine's opening as well; it is this drop
        // that settles which machine stays.
        Drag(At("彩色衣服"), At("WashingClothe/WhiteMachine/Opening"));
        // The bundle disappears 0.4 s after the drop, and the lid must be ready before it is
        // tapped.
        tw.StepSeconds(0.8f);
        Tap("GaiZi");
        tw.StepSeconds(1.2f);
        Drag(At("XiYiYe"), At("XiYiYeHe"));
        tw.StepSeconds(5);
        // Proves that the stage was really reached, so that a later failure is not blamed on the
        // button.
        ASSERT_EQ(Sent("倒完洗衣液"), 1);
    }

    XiYiFuMgr* mgr = nullptr;
};

TEST_F(Laundry, AWhitePieceOnTheColouredBasketSlidesHomeWithItsColliderOff) {
    Load();
    const Vec3 home = At("白衣服1");
    // Over the top, so the way does not cross the white basket.
    const Vec3 basket = At("CaiKuang");
    tw.PointerDown(ScreenOf(home));
    tw.Step();
    // Up to y = 1, across at that height, then down on the basket, with three frames at each
    // point.
    for (const Vec3 p : {Vec3{home.x, 1, 0}, Vec3{basket.x, 1, 0}, basket}) {
        tw.PointerMove(ScreenOf(p));
        tw.Step(3);
    }
    tw.PointerUp(ScreenOf(basket));
    tw.Step();
    EXPECT_EQ(Sent("衣服分类"), 0) << "the other colour's basket is ignored";
    // The pointer is kept so that the same collider can be checked again once the piece is home.
    auto* collider = Obj("白衣服1").GetComponent<eng::Collider2D>();
    EXPECT_FALSE(collider->Enabled()) << "nothing it crosses on the way home counts";
    tw.StepSeconds(0.7f);
    EXPECT_NEAR(At("白衣服1").x, home.x, 1e-3);
    EXPECT_NEAR(At("白衣服1").y, home.y, 1e-3);
    EXPECT_TRUE(collider->Enabled());
    // A wrong drop must not use the piece up: the right basket still accepts it, and it counts as
    // the first white one.
    Sort("白衣服1");
    EXPECT_EQ(Sent("衣服分类"), 1);
    EXPECT_EQ(mgr->_whiteCount, 1);
}

TEST_F(Laundry, ASortedPieceVanishesIntoItsBasketAndCountsOnce) {
    Load();
    Sort("彩衣服1");
    tw.StepSeconds(1.6f);
    const Vec3 slot = At("CaiKuang/Pos");
    EXPECT_NEAR(At("彩衣服1").x, slot.x, 1e-3);
    EXPECT_NEAR(Obj("彩衣服1").GetTransform().LocalScale().x, 0, 1e-3);
    // Presses where the shrunken piece now lies. If it could still be picked up, this drag would
    // count it a second time.
    Drag(slot, At("CaiKuang"));
    EXPECT_EQ(mgr->_colorCount, 1) << "it cannot move any more";
}

TEST_F(Laundry, SortingEndsOnlyWithThreeWhiteAndSixColouredInAnyOrder) {
    Load();
    // Eight of nine pieces: all six coloured but only two white, so the coloured total alone must
    // not end the sorting.
    for (const char* p : {"彩衣服1", "彩衣服2", "彩衣服3", "彩衣服4", "彩衣服5", "彩衣服6", "白衣服1", "白衣服2"}) Sort(p);
    EXPECT_FALSE(mgr->SortingDone());
    EXPECT_EQ(Sent("FINISH_LEVEL"), 0);
    Sort("白衣服3");
    EXPECT_TRUE(mgr->SortingDone());
    EXPECT_EQ(Sent("FINISH_LEVEL"), 1);
    // 4.7 s after the last drop, counting the wait in Sort. The change of stage falls between here
    // and 5.4 s.
    tw.StepSeconds(4.5f);
    EXPECT_FALSE(Obj("WashingClothe").ActiveSelf());
    tw.StepSeconds(0.7f);
    EXPECT_FALSE(Obj("YiFuFenLei").ActiveSelf());
    EXPECT_TRUE(Obj("WashingClothe").ActiveSelf());
}

TEST_F(Laundry, TheColouredBundleChoosesTheColouredMachine) {
    Load();
    SortAll();
    Drag(At("彩色衣服"), At("WashingClothe/WhiteMachine/Opening"));
    EXPECT_EQ(Sent("洗衣服"), 1);
    tw.StepSeconds(0.5f);
    // The bundle that was not chosen is removed too, not just hidden.
    EXPECT_EQ(tw->FindIncludingInactive("白色衣服"), nullptr);
    EXPECT_EQ(tw->FindIncludingInactive("彩色衣服"), nullptr) << "the bundle goes 0.4 s later";
    EXPECT_TRUE(Obj("ColorMachine").ActiveSelf());
    EXPECT_FALSE(Obj("WhiteMachine").ActiveSelf());
    EXPECT_EQ(mgr->Machine(), Obj("ColorMachine").GetComponent<eng::Armature>());
    EXPECT_NE(Obj("GaiZi").GetComponent<MoveItemGaiZi>(), nullptr) << "the lid answers now";
}

TEST_F(Laundry, TheLidAndTheButtonAnswerOnce) {
    Load();
    ToTheButton();
    EXPECT_EQ(Sent("加洗衣液"), 1);
    Tap("GaiZi");
    tw.StepSeconds(1.2f);
    EXPECT_EQ(Sent("加洗衣液"), 1) << "a second press of the lid";
    ASSERT_NE(Obj("StartObj").GetComponent<StartButton>(), nullptr);
    Tap("StartObj");
    // The second tap follows without a wait, so the button has to refuse it while the first is
    // still taking effect.
    Tap("StartObj");
    EXPECT_EQ(Sent("开启洗衣机"), 1);
}

TEST_F(Laundry, TheBottleDroppedOutsideTheDrawerStaysAndCanBeTakenAgain) {
    Load();
    SortAll();
    Drag(At("彩色衣服"), At("WashingClothe/WhiteMachine/Opening"));
    tw.StepSeconds(0.8f);
    Tap("GaiZi");
    tw.StepSeconds(1.2f);
    const Vec3 away{-6, -1, 0};
    Drag(At("XiYiYe"), away);
    tw.StepSeconds(1);
    EXPECT_NEAR(At("XiYiYe").x, away.x, 1e-3);
    EXPECT_NEAR(At("XiYiYe").y, away.y, 1e-3);
    // Letting go outside the drawer must not start the pouring, or the second try would have
    // nothing left to do.
    EXPECT_FALSE(Obj("XiYiYe").GetComponent<MoveItemXiYiYe>()->Poured());
    Drag(away, At("XiYiYeHe"));
    tw.StepSeconds(5);
    EXPECT_EQ(Sent("倒完洗衣液"), 1);
}

TEST_F(Laundry, TheFirstCompleteOfTheMachineEndsTheRunOnce) {
    Load();
    ToTheButton();
    Tap("StartObj");
    // Sorting has already sent this message, so the run's own one is measured against the count
    // taken here.
    const int finishes = Sent("FINISH_LEVEL");
    tw.StepSeconds(4.5f); // two plays of "Work", then "StaticOpenFill" completes too
    EXPECT_TRUE(mgr->_isRun);
    EXPECT_EQ(Sent("FINISH_LEVEL"), finishes + 1);
    tw.StepSeconds(2);
    EXPECT_EQ(Sent("FINISH_LEVEL"), finishes + 1) << "later completes are ignored";
    // Some 10.5 s after the press in all, by which time the next scene is set.
    tw.StepSeconds(4);
    EXPECT_EQ(SceneMgr::Instance().SceneName, std::optional<std::string>("晾衣服"));
}

} // namespace laundry_test

// The ironing and folding "烫叠衣服" on its real scene, driven by injected pointer input and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RoomScene.h"
#include "engine/core/Journal.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/rooms/CleanClothesCol.h"
#include "game/chores/rooms/TangDieMgr.h"
#include "game/chores/rooms/TestMovePosition.h"
#include "game/core/MessageCenter.h"

namespace ironing_test {

using eng::Vec2;
using eng::Vec3;

class Ironing : public eng::test::RoomScene {
protected:
    void Load() {
        LoadRoom("烫叠衣服");
        mgr = tw->FindComponent<TangDieMgr>();
        ASSERT_NE(mgr, nullptr);
    }
    // Hidden objects are found too, so a null result means the object is gone and not merely
    // switched off.
    eng::Object* Find(const std::string& name) { return tw->FindIncludingInactive(name); }
    /// The iron of the current garment over all its spots: a tap to fetch it, then the finger's path.
    void IronGarment(int g) {
        // For garment 1 the paths become "TangYiFu1/Iron" and "TangYiFu1/Spot1" to
        // "TangYiFu1/Spot10".
        const std::string base = "TangYiFu" + std::to_string(g);
        // The iron follows a drag only after a first release, so without this tap the path below
        // would leave it standing.
        tw.Tap(ScreenOf(At(base + "/Iron")));
        tw.Step();
        tw.PointerDown(ScreenOf(At(base + "/Iron")));
        tw.Step();
        // Remembers the latest target, so that the release happens where the finger already is and
        // adds no movement.
        Vec3 last = At(base + "/Iron");
        for (int s = 1; s <= 10; ++s) {
            last = At(base + "/Spot" + std::to_string(s));
            tw.PointerMove(ScreenOf(last));
            // Three frames on each spot give the iron time to arrive before the finger goes on.
            tw.Step(3);
        }
        tw.PointerUp(ScreenOf(last));
        tw.Step();
    }
    // Sends the step message directly instead of playing the folding by hand. The manager reacts
    // according to the step's name.
    void Fold(const std::string& step) {
        MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(step));
        tw.Step();
    }

    TangDieMgr* mgr = nullptr;
};

TEST_F(Ironing, TheIronJumpsToTheFirstPressAndFollowsFromTheFirstRelease) {
    Load();
    eng::Object* iron = Find("TangYiFu1/Iron");
    auto* mover = iron->GetComponent<TestMovePosition>();
    const Vec3 a{-3, 0.5f, 0}, b{2, -1, 0};
    tw.PointerDown(ScreenOf(a));
    tw.Step(2);
    EXPECT_NEAR(iron->GetTransform().Position().x, a.x, 0.05f) << "jumps to the press";
    tw.PointerMove(ScreenOf(b));
    tw.Step(3);
    // The finger is now at x = 2 while the iron still stands at x = -3, well outside the
    // tolerance, so following too early would show.
    EXPECT_NEAR(iron->GetTransform().Position().x, a.x, 0.05f) << "held, it does not follow yet";
    EXPECT_FALSE(mover->_isHold);
    tw.PointerUp(ScreenOf(b));
    tw.Step(3);
    EXPECT_TRUE(mover->_isHold);
    // From the first release on, every later drag carries it along.
    const Vec3 c{-1, 1, 0}, d{-2, -1.5f, 0};
    tw.PointerDown(ScreenOf(c));
    tw.Step(2);
    tw.PointerMove(ScreenOf(d));
    tw.Step(3);
    EXPECT_NEAR(iron->GetTransform().Position().x, d.x, 0.05f) << "from the first release it follows for good";
    EXPECT_NEAR(iron->GetTransform().Position().y, d.y, 0.05f);
    tw.PointerUp(ScreenOf(d));
    tw.Step();
}

TEST_F(Ironing, EverySpotSteamsOnceAndTheGarmentLeavesFourSecondsAfterTheLast) {
    Load();
    EXPECT_TRUE(Finger_Tips::Instance()->IsShown());
    IronGarment(1);
    EXPECT_FALSE(Finger_Tips::Instance()->IsShown()) << "the first press anywhere closes the hint";
    auto* counter = Find("TangYiFu1/Iron")->GetComponent<CleanClothesCol>();
    // The counter runs down: zero means that all ten spots have been met.
    EXPECT_EQ(counter->ColCount, 0);
    EXPECT_EQ(Sent("FINISH_LEVEL"), 1);
    // Goes back to a spot already ironed. The count must stay at 0 and not drop below it.
    tw.PointerDown(ScreenOf(At("TangYiFu1/Spot1")));
    tw.Step(3);
    tw.PointerUp(ScreenOf(At("TangYiFu1/Spot1")));
    tw.Step();
    EXPECT_EQ(counter->ColCount, 0) << "a spot counts once";
    EXPECT_EQ(Sent("NEXT_CLOTHE"), 0);
    // Just over the four seconds. The iron belongs to the garment that leaves, so its counter is
    // not read after this wait.
    tw.StepSeconds(4.1f);
    EXPECT_EQ(Sent("NEXT_CLOTHE"), 1);
    // The index starts from zero, so 1 goes with "TangYiFu2".
    EXPECT_EQ(mgr->_index, 1);
    EXPECT_EQ(Find("TangYiFu1"), nullptr);
    EXPECT_TRUE(Find("TangYiFu2")->ActiveSelf());
}

TEST_F(Ironing, FoldingOnlyMovesOnForItsStepAndTheLastGarmentEndsWithoutSliding) {
    Load();
    for (int g = 1; g <= 3; ++g) {
        IronGarment(g);
        // Slightly more than the four seconds a garment takes to leave, so the next one is in
        // place when its iron is looked up.
        tw.StepSeconds(4.2f);
    }
    // The folding stage appears only some time after the third garment has left.
    tw.StepSeconds(3.1f);
    ASSERT_TRUE(Find("DieYiFu")->ActiveSelf());
    // A step name the folding does not wait for. The index and the garment's position are checked
    // after a pause, so a late reaction would show too.
    Fold("去除褶皱");
    tw.StepSeconds(2.5f);
    EXPECT_EQ(mgr->_dieIndex, 0) << "another step's name changes nothing";
    EXPECT_NEAR(At("DieYiFu/DieYiFu1").x, 0, 1e-3);
    Fold("叠衣服");
    tw.StepSeconds(4.2f);
    EXPECT_EQ(mgr->_dieIndex, 1);
    EXPECT_NEAR(At("DieYiFu/DieYiFu2").x, 0, 1e-2) << "the next one slid in";
    Fold("叠衣服");
    tw.StepSeconds(4.2f);
    // The earlier stages have already sent this message, so the check below is relative to the
    // count at this point.
    const int finishes = Sent("FINISH_LEVEL");
    Fold("叠衣服");
    EXPECT_EQ(Sent("FINISH_LEVEL"), finishes + 1);
    // The earlier garments had made way for the next within 4.2 s. The last has no successor and
    // must still be at x = 0.
    tw.StepSeconds(2.5f);
    EXPECT_NEAR(At("DieYiFu/DieYiFu3").x, 0, 1e-3) << "the last garment stays";
    // Together with the wait above this makes 4.5 s after the last fold, enough for the ending
    // message to arrive.
    tw.StepSeconds(2);
    const auto& m = eng::Journal::Messages();
    const auto end = std::find_if(m.begin(), m.end(), [](const auto& x) { return x.name == "PLAY_GAMEEND_ANIM"; });
    ASSERT_NE(end, m.end());
    EXPECT_EQ(end->key, nlohmann::json("烫叠衣服"));
}

} // namespace ironing_test

/*
 * Checks the on-screen hints of the chores: the gesture hint, the arrows handed out by TipsManager
 * and the finger that slides or circles. The tests build a small scene, show a hint and step
 * frames, then read back transforms, active flags and the playing clip. The gesture hint and the
 * finger are reached through a static Instance, while arrows are kept in their manager's list,
 * which decides whether a closed arrow is shown again or a new one is made.
 */
#include "FrameworkTestKit.h"
#include "engine/core/World.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/TipsManager.h"
#include "game/chores/framework/Tips_Touch.h"

namespace fwtest {
namespace {

using eng::Vec2;
using eng::Vec3;

struct ShowCase {
    const char* name;
    MoveType type;
    const char* clip;
    const char* sprite;
    Vec2 pointing; // where the unturned arrow's axis (down) points once turned; the mirror for turns
};
// GoogleTest finds this overload by its name and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class GestureHint : public FrameworkTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(GestureHint, PlaysItsClipWithItsPictureTurnedToTheGesture) {
    const ShowCase& c = GetParam();
    MakeTipsTouch();
    Tips_Touch* tips = Tips_Touch::Instance();
    tips->Show({2, 1}, c.type);
    Step();
    EXPECT_TRUE(tips->IsShowing());
    EXPECT_TRUE(tips->animationTip->IsPlaying(c.clip));
    EXPECT_EQ(tips->Picture()->sprite, c.sprite);
    EXPECT_EQ(tips->GetTransform().Position(), (Vec3{2, 1, 0}));
    // Local axes are taken to world space, so the check covers the final turn however it was made.
    // For "left" the local down axis (0, -1) must come out as (-1, 0).
    const Vec3 down = tips->GetTransform().TransformDirection({0, -1, 0});
    const Vec3 right = tips->GetTransform().TransformDirection({1, 0, 0});
    // Both turns share one curved picture, so the down axis would not tell them apart as a mirror
    // image does. The local right axis stays (1, 0) for rotateRight and flips to (-1, 0) for
    // rotateLeft.
    const bool isTurn = c.type == MoveType::rotateLeft || c.type == MoveType::rotateRight;
    const Vec3 axis = isTurn ? right : down;
    EXPECT_NEAR(axis.x, c.pointing.x, 1e-5f);
    EXPECT_NEAR(axis.y, c.pointing.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureHint,
    ::testing::Values(
        ShowCase{"left", MoveType::left, Tips_Touch::kClipMove, "Sprites/shared/hint_arrow", {-1, 0}},
        ShowCase{"right", MoveType::right, Tips_Touch::kClipMove, "Sprites/shared/hint_arrow", {1, 0}},
        ShowCase{"up", MoveType::up, Tips_Touch::kClipMove, "Sprites/shared/hint_arrow", {0, 1}},
        ShowCase{"down", MoveType::down, Tips_Touch::kClipMove, "Sprites/shared/hint_arrow", {0, -1}},
        ShowCase{"rotateRight", MoveType::rotateRight, Tips_Touch::kClipRotate, "Sprites/shared/hint_arrow_curved", {1, 0}},
        ShowCase{
            "rotateLeftMirrored", MoveType::rotateLeft, Tips_Touch::kClipRotate, "Sprites/shared/hint_arrow_curved", {-1, 0}},
        ShowCase{"holdClick", MoveType::holdClick, Tips_Touch::kClipClick, "Sprites/shared/hint_finger", {0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both calls reach the same component, so the second Show replaces the first target: one
// Tips_Touch remains and it stands at (3, 1), not at (-2, 0).
TEST_F(FrameworkTest, TheGestureHintIsOneAndMovesWhenShownAgain) {
    MakeTipsTouch();
    Tips_Touch::Instance()->Show({-2, 0}, MoveType::left);
    Tips_Touch::Instance()->Show({3, 1}, MoveType::up);
    Step();
    EXPECT_EQ(W().FindComponents<Tips_Touch>().size(), 1u);
    EXPECT_EQ(Tips_Touch::Instance()->GetTransform().Position(), (Vec3{3, 1, 0}));
    Tips_Touch::Instance()->Close();
    EXPECT_FALSE(Tips_Touch::Instance()->IsShowing());
}

class Arrows : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        eng::Object& proto = tw.Create("Arrow");
        // The prototype stays inactive, so an arrow copied from it has to be switched on by Show;
        // the tests check ActiveSelf for that.
        proto.SetActive(false);
        manager = tw.Create("TipsManager").AddComponent<TipsManager>();
        manager->prefArrow = &proto;
        a = &tw.Create("A");
        a->GetTransform().SetPosition({-3, 0, 0});
        b = &tw.Create("B");
        b->GetTransform().SetPosition({4, -1, 0});
    }
    TipsManager* manager = nullptr;
    eng::Object* a = nullptr;
    eng::Object* b = nullptr;
};

// The first Show adds the height: A at (-3, 0) plus 1.5 gives (-3, 1.5). The reused arrow lands on
// B's own point (4, -1) and keeps A as its parent, so its lifetime still hangs on A.
TEST_F(Arrows, AClosedArrowIsReusedWhereTheNewParentIsButStaysUnderItsOldOne) {
    eng::Object* first = manager->Show(a->GetTransform(), 1.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), a);
    EXPECT_EQ(first->GetTransform().Position(), (Vec3{-3, 1.5f, 0}));
    EXPECT_TRUE(first->ActiveSelf());
    manager->Close(first);
    eng::Object* again = manager->Show(b->GetTransform(), 1.5f);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetTransform().Position(), (Vec3{4, -1, 0})) << "no height offset for a reused arrow";
    EXPECT_EQ(again->Parent(), a);
    // The first arrow is in use again by now, so there is no closed one to take. This overload
    // sets a local offset under B and a z angle instead of a height.
    eng::Object* second = manager->Show(b->GetTransform(), Vec3{0, 2, 0}, 45);
    EXPECT_NE(second, first) << "no free arrow: a new one";
    EXPECT_EQ(second->Parent(), b);
    EXPECT_EQ(second->GetTransform().LocalPosition(), (Vec3{0, 2, 0}));
    EXPECT_NEAR(second->GetTransform().LocalEuler().z, 45, 1e-4f);
    EXPECT_EQ(manager->Arrows().size(), 2u);
}

TEST_F(Arrows, ClearForgetsTheArrowsSoTheNextShowMakesANewOne) {
    // Held as a Ref because the test must learn whether the object still exists after Clear: the
    // arrow is hidden and dropped from the list, but not destroyed.
    eng::Ref<eng::Object> old(manager->Show(Vec2{1, 1}));
    manager->Clear();
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->ActiveSelf());
    eng::Object* fresh = manager->Show(Vec2{2, 2});
    EXPECT_NE(fresh, old.Get());
    EXPECT_EQ(fresh->Parent(), &manager->GetObject());
    EXPECT_EQ(fresh->GetTransform().Position(), (Vec3{2, 2, 0}));
    EXPECT_EQ(manager->Arrows().size(), 1u);
    EXPECT_FALSE(old->ActiveSelf()) << "the forgotten arrow stays hidden";
}

TEST_F(Arrows, ArrowsDestroyedWithTheirParentAreSkipped) {
    eng::Object* onA = manager->Show(a->GetTransform(), 1);
    // Closing makes this arrow a candidate for reuse. Destroying A then takes the arrow along, and
    // the next Show must pass over it and make a new one under B.
    manager->Close(onA);
    W().Destroy(*a);
    Step();
    eng::Object* next = manager->Show(b->GetTransform(), 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Parent(), b);
    manager->Close();
    EXPECT_FALSE(next->ActiveSelf());
    manager->Clear();
}

class Finger : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        eng::Object& o = tw.Create("Finger_Tips");
        // The child exists before the component is added; the circling test looks it up by this
        // name to read how the picture is turned.
        tw.Create("Finger", &o);
        finger = o.AddComponent<Finger_Tips>();
    }
    Finger_Tips* finger = nullptr;
};

// The object is inactive without a call to CloseFinger, and Instance still finds it. Closing a
// finger that was not shown changes nothing.
TEST_F(Finger, HidesItselfAndIsStillTheInstance) {
    EXPECT_FALSE(finger->GetObject().ActiveSelf());
    EXPECT_EQ(Finger_Tips::Instance(), finger);
    finger->CloseFinger();
    EXPECT_FALSE(finger->GetObject().ActiveSelf());
}

TEST_F(Finger, ALoopingSlideJumpsBackToItsStartEveryPass) {
    finger->ShowFinger({-2, 0}, {2, 0}, 1.0f, true);
    // Half of a one second pass from -2 to 2 would be x 0 at constant speed; the wide bounds also
    // admit an eased slide.
    tw.StepSeconds(0.5f);
    const float mid = finger->GetTransform().Position().x;
    EXPECT_GT(mid, -1.5f);
    EXPECT_LT(mid, 1.9f);
    // The total is now 1.05 s, which is 0.05 s into the second pass, so the finger must be close
    // to -2 again. A slide that ran back and forth would still be near 2.
    tw.StepSeconds(0.55f);
    EXPECT_LT(finger->GetTransform().Position().x, -1.0f) << "a new pass starts from the start point";
    finger->CloseFinger();
    const Vec3 stopped = finger->GetTransform().Position();
    tw.StepSeconds(0.5f);
    EXPECT_EQ(finger->GetTransform().Position(), stopped);
    EXPECT_FALSE(finger->GetObject().ActiveSelf());
}

TEST_F(Finger, CirclesClockwiseWithThePictureUpright) {
    finger->ShowRotateFinger({0, 0});
    // The circle starts up and to the right of its centre at (1, 1), a radius of about 1.414.
    // Turning 45 degrees clockwise, 3 degrees a frame, brings it to (1.414, 0).
    EXPECT_EQ(finger->GetTransform().Position(), (Vec3{1, 1, 0}));
    Step(15); // 45 degrees clockwise
    const Vec3 p = finger->GetTransform().Position();
    EXPECT_NEAR(p.x, std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    // The picture is a child of the circling object, so its world up direction is what shows that
    // the turn is cancelled out.
    const Vec3 up = finger->GetObject().Child("Finger")->GetTransform().TransformDirection({0, 1, 0});
    EXPECT_NEAR(up.x, 0, 1e-4f);
    EXPECT_NEAR(up.y, 1, 1e-4f);
    finger->CloseFinger();
    EXPECT_FALSE(finger->IsRotating());
}

} // namespace
} // namespace fwtest

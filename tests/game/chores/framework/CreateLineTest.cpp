/*
 * Drives a line that is pulled out of an anchor by its handle, using simulated pointer input and
 * real physics steps. Dragging the handle adds points up to a limit, after which the last point
 * hangs on a distance joint from the one before it while the handle and the polyline follow. The
 * tests go through the states from disable over idle and move to wait, and cover a drag too short
 * to add a point and the brush mode.
 */
#include "game/chores/framework/CreateLine.h"
#include "FrameworkTestKit.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"

namespace fwtest {
namespace {

using eng::Vec2;
using LineState = CreateLine::LineState;

class Line : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        W().SetFixedDeltaTime(eng::test::TestWorld::kFrame); // one step a frame
        anchor = &tw.Create("Anchor");
        anchor->GetTransform().SetPosition({-4, 0, 0});
        anchor->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Static;
        gun = &Box("Gun", {-5, 0.5f}, {1, 1});
        point = &tw.Create("Point");
        // Serves as the template for the chain's points: it is inactive itself and already carries
        // the body, collider and joint that the tests look for on the end point.
        point->SetActive(false);
        point->AddComponent<eng::Rigidbody2D>();
        point->AddComponent<eng::CircleCollider2D>()->radius = 0.1f;
        point->AddComponent<eng::DistanceJoint2D>();
        parent = &tw.Create("Points");
        eng::Object& o = tw.Create("Line");
        line = o.AddComponent<CreateLine>();
        renderer = o.AddComponent<eng::LineRenderer>();
        line->objGun = gun;
        line->objStartPoint = anchor;
        line->prefPoint = point;
        line->objPointsParent = parent;
        line->lineRenderer = renderer;
        line->CreatePosOffset = -line->offset; // the pointer on the handle pulls the end under it
    }
    // The last point of the chain, which is the anchor itself until a first point has been added.
    eng::Object* End() const { return line->objLastPoint.Get(); }
    eng::Object* anchor = nullptr;
    eng::Object* gun = nullptr;
    eng::Object* point = nullptr;
    eng::Object* parent = nullptr;
    CreateLine* line = nullptr;
    eng::LineRenderer* renderer = nullptr;
};

TEST_F(Line, BeforeInitNothingReactsToThePointer) {
    Step();
    Down({-5, 0.5f});
    Step();
    // A full pull across the scene: without Init() the state stays disable, so neither the handle
    // nor the chain reacts.
    Glide({-5, 0.5f}, {0, 0.5f}, 20);
    EXPECT_EQ(line->lineState, LineState::disable);
    EXPECT_EQ(line->CurPointIndex(), 0);
    EXPECT_EQ(gun->GetTransform().Position().XY(), (Vec2{-5, 0.5f}));
}

TEST_F(Line, PullingAddsPointsUpToTheLimitThenTheEndFollowsOnItsJoint) {
    line->pointCount = 4;
    line->Init();
    Step();
    ASSERT_EQ(line->lineState, LineState::idle);
    EXPECT_EQ(renderer->PositionCount(), 1);
    Down({-5, 0.5f});
    Step();
    ASSERT_EQ(line->lineState, LineState::move);
    // Pulls 6 units, far more than four points half a unit apart can span, so that the limit is
    // reached and the joint has to hold the end back.
    Glide({-5, 0.5f}, {1, 0.5f}, 60);
    Step(20);
    EXPECT_EQ(line->CurPointIndex(), 4);
    // Four added points plus the anchor at index 0, so index 3 is the point before the end and
    // index 4 the end itself.
    ASSERT_EQ(line->Points().size(), 5u);
    EXPECT_EQ(renderer->PositionCount(), 5);
    EXPECT_EQ(line->Points()[0].Get(), anchor);
    const auto* joint = End()->GetComponent<eng::DistanceJoint2D>();
    EXPECT_EQ(joint->connectedBody.Get(), line->Points()[3]->GetComponent<eng::Rigidbody2D>());
    EXPECT_FLOAT_EQ(joint->distance, 0.5f);
    // The chain holds the end within reach of the point before it, however far the pointer goes.
    const float gap =
        eng::Vec2::Distance(End()->GetTransform().Position().XY(), line->Points()[3]->GetTransform().Position().XY());
    // The extra 0.05 leaves room for the little stretch a joint shows while it is being pulled.
    EXPECT_LT(gap, 0.5f + 0.05f);
    // The handle and the polyline are placed in the step, before the physics moves the end.
    EXPECT_NEAR(gun->GetTransform().Position().x, End()->GetTransform().Position().x - 1, 0.1f) << "the handle rides the end";
    EXPECT_NEAR(renderer->GetPosition(4).x, End()->GetTransform().Position().x, 0.1f);

    const Vec2 before = End()->GetTransform().Position().XY();
    Up({1, 0.5f});
    Step();
    EXPECT_EQ(line->lineState, LineState::wait);
    EXPECT_FLOAT_EQ(joint->distance, 0.75f) << "a released end hangs looser";
    // The wait position lies (1, -0.5) from the end. That is the same step that leads from the
    // handle's start at (-5, 0.5) to the anchor at (-4, 0).
    EXPECT_NEAR(line->WaitPos().x, before.x + 1, 0.1f);
    EXPECT_NEAR(line->WaitPos().y, before.y - 0.5f, 0.1f);
    // Pressing the handle again takes the drag up where it was.
    Down(gun->GetTransform().Position().XY());
    Step();
    EXPECT_EQ(line->lineState, LineState::move);
}

TEST_F(Line, WhileTheEndIsTheAnchorOnlyTheHandleFollows) {
    line->Init();
    Step();
    Down({-5, 0.5f});
    Step();
    // Moves the pointer by only (0.2, 0.1), too little for a first point, so the end is still the
    // anchor.
    Move({-4.8f, 0.6f});
    Step(3);
    EXPECT_EQ(line->CurPointIndex(), 0);
    EXPECT_EQ(anchor->GetTransform().Position().XY(), (Vec2{-4, 0}));
    // The handle is placed from the end, here the anchor: (-4, 0) less (1, -0.5) gives (-5, 0.5),
    // wherever the pointer is.
    EXPECT_EQ(gun->GetTransform().Position().XY(), (Vec2{-5, 0.5f}));
    Up({-4.8f, 0.6f});
    Step();
    EXPECT_EQ(line->lineState, LineState::wait);
    Step(5);
    // Further steps after the release must not drag the anchor towards the wait position.
    EXPECT_EQ(anchor->GetTransform().Position().XY(), (Vec2{-4, 0}));
}

TEST_F(Line, ABrushTapOnTheHandleStillEndsTheDrag) {
    gun->GetTransform().SetPosition({0, 0, 0});
    eng::Object& target = tw.Create("Target");
    target.GetTransform().SetPosition({3, 3, 0});
    line->IsForBrush = true;
    line->_tempGo = &target;
    // With a limit of zero the pull to (2, 0) cannot add points, which leaves just the handling of
    // press and release to test.
    line->pointCount = 0;
    line->Init();
    Step();
    // The first press lies within 0.2 of the (zero) last release: the tap case.
    Down({0.1f, 0});
    Step();
    Glide({0.1f, 0}, {2, 0}, 5);
    Up({2, 0});
    Step();
    EXPECT_EQ(line->lineState, LineState::wait);
    EXPECT_EQ(gun->GetTransform().Position().XY(), (Vec2{0, 0})) << "brush mode leaves the handle where it is";
}

} // namespace
} // namespace fwtest

/*
 * Tests rigid bodies and colliders through a complete World: a test builds a few objects, advances
 * time in whole frames, then reads transforms, velocities, point queries or the log. Component
 * fields such as size, mass or density are written directly, and the tests expect the next step,
 * query or force call to take them into account. Motion is compared with hand-calculated resting
 * heights and free-fall distances. The log is reached through static calls, so the tests that
 * count its lines clear it before they build anything.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PhysicsStep.h"
#include "PhysicsTestKit.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"

namespace eng::test {
namespace {

// Ten of these frames make the 0.2 s that the free-fall check further down counts on, so one frame
// is 0.02 s.
void StepFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

TEST(Rigidbody, DroppedBoxComesToRestOnStaticFloorAndItsObjectFollows) {
    World world;
    MakeBox(world, "Floor", {0, 0}, {10, 1});
    Object& box = MakeBox(world, "Box", {0.3f, 3}, {1, 1}, Body::Dynamic);
    Transform& t = box.GetTransform();
    t.SetPosition({0.3f, 3, 7});
    // 20 frames are 0.4 s, a fall of about 0.5 * 9.81 * 0.16 = 0.78 from height 3. The box is then
    // near 2.2, still clear of the floor, which it would touch at 1.
    StepFrames(world, 20);
    EXPECT_LT(t.Position().y, 2.9f); // falling, and the object moves with the body
    EXPECT_GT(t.Position().y, 1.2f);
    // The two-unit drop takes about 0.64 s, so 3 s in all leave the box more than two seconds to
    // settle and fall asleep.
    StepFrames(world, 130);
    auto* rb = box.GetComponent<Rigidbody2D>();
    EXPECT_NEAR(t.Position().y, 1.0f, 0.02f); // floor top at 0.5 plus half the box
    EXPECT_NEAR(t.Position().x, 0.3f, 1e-3f);
    EXPECT_FLOAT_EQ(t.Position().z, 7.0f); // depth is the object's, not the body's
    EXPECT_NEAR(DeltaAngle(0, t.RotationZ()), 0.0f, 0.1f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-3f);
    EXPECT_TRUE(rb->IsSleeping());
}

// Three different ways to be out of range: a size that is finite but huge, a huge scale inherited
// from a parent, and an infinite position. None of them may stop the ordinary box from falling.
TEST(Rigidbody, InfiniteOrHugeGeometryStaysOutOfThePhysicsWorldWithALogLine) {
    World world;
    Log::Clear();
    MakeBox(world, "Floor", {0, 0}, {10, 1});
    Object& huge = MakeBox(world, "Huge", {0, 3}, {1, 1}, Body::Dynamic);
    huge.GetComponent<BoxCollider2D>()->size = {1e30f, 1e30f};
    Object& parent = world.CreateObject("Giant");
    parent.GetTransform().SetLocalScale({1e38f, 1e38f, 1});
    // The local position must survive the parenting for this case to work: 3 * 1e38 is still a
    // finite float, so this box is refused for being too large or too far and not for an overflow.
    MakeBox(world, "UnderGiant", {0, 3}, {1, 1}, Body::Dynamic).GetTransform().SetParent(&parent.GetTransform(), false);
    Object& far = MakeBox(world, "Far", {0, 3}, {1, 1}, Body::Dynamic);
    far.GetTransform().SetPosition({std::numeric_limits<float>::infinity(), 0, 0});
    Object& fine = MakeBox(world, "Fine", {3, 3}, {1, 1}, Body::Dynamic);
    StepFrames(world, 60);
    EXPECT_LT(fine.GetTransform().Position().y, 2.0f) << "the rest of the world plays on";
    int refused = 0;
    // The comparison yields a bool, which adds one for each matching line.
    for (const auto& line : Log::Lines()) refused += line.find("not finite or beyond") != std::string::npos;
    // At least one line for each of the three bad objects; repeats are tolerated here, unlike in
    // the next test.
    EXPECT_GE(refused, 3) << "each refusal says so";
}

TEST(Rigidbody, AColliderWithoutABodyAtAnAbsurdPlaceStaysOutUntilItIsMovedBack) {
    World world;
    Log::Clear();
    Object& far = MakeBox(world, "FarFloor", {0, 0}, {10, 1});
    far.GetTransform().SetPosition({0, std::numeric_limits<float>::infinity(), 0});
    Object& giant = world.CreateObject("Giant");
    giant.GetTransform().SetLocalScale({1e38f, 1e38f, 1});
    // Both inputs are finite, but 1e6 * 1e38 is beyond the float maximum of about 3.4e38, so the
    // box's world position overflows.
    MakeBox(world, "UnderGiant", {0, 1e6f}, {1, 1}).GetTransform().SetParent(&giant.GetTransform(), false);
    StepFrames(world, 30);
    int refused = 0;
    for (const auto& line : Log::Lines()) refused += line.find("stands at a position that is not finite") != std::string::npos;
    // The exact count matters: a message repeated on every one of the 30 steps would give 60 lines
    // instead of 2.
    EXPECT_EQ(refused, 2) << "each collider says so once";

    // Back at a sane place it is a floor again: a box dropped on it comes to rest on its top.
    far.GetTransform().SetPosition({0, 0, 0});
    Object& box = MakeBox(world, "Box", {0, 3}, {1, 1}, Body::Dynamic);
    StepFrames(world, 150);
    EXPECT_NEAR(box.GetTransform().Position().y, 1.0f, 0.02f);
}

// A step length and the number of such steps one frame must run, for example 0.02 / 0.005 = 4.
struct StepCase {
    float fixedStep;
    int stepsPerFrame;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of StepCase; without it a failing case is printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << "step " << c.fixedStep; }

class FixedStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStep, DecidesStepsPerFrameAndKeepsTheMotion) {
    World world;
    Object& ball = MakeCircle(world, "Ball", {0, 10}, 0.5f, Body::Dynamic);
    world.Step(kFrame); // settle the accumulator at the default step
    world.SetFixedDeltaTime(GetParam().fixedStep);
    auto& physics = PhysicsSystem::Of(world);
    // The settling step has already been counted and has set the ball moving, so the step count,
    // height and speed are all taken here as the starting point and only differences are checked.
    const int64_t before = physics.StepCount();
    const float y0 = ball.GetTransform().Position().y;
    const float v0 = ball.GetComponent<Rigidbody2D>()->Velocity().y;
    StepFrames(world, 10);
    EXPECT_EQ(physics.StepCount() - before, 10 * GetParam().stepsPerFrame);
    // 0.2 s of free fall from v0, whatever the step (semi-implicit Euler is off by about g*h*t/2).
    const float t = 10 * kFrame;
    const float expected = y0 + v0 * t - 0.5f * 9.81f * t * t;
    // The tolerance g*h*t is twice the expected integration error: with a step of 0.02 it is 9.81
    // * 0.02 * 0.2 = 0.039 against an error of about 0.02.
    EXPECT_NEAR(ball.GetTransform().Position().y, expected, 9.81f * GetParam().fixedStep * t);
}

INSTANTIATE_TEST_SUITE_P(Steps, FixedStep, ::testing::Values(StepCase{0.02f, 1}, StepCase{0.005f, 4}, StepCase{0.01f, 2}));

TEST(Rigidbody, FixedStepCanBeChangedBackAtRunTime) {
    World world;
    MakeCircle(world, "Ball", {0, 0}, 0.5f, Body::Dynamic);
    auto& physics = PhysicsSystem::Of(world);
    world.SetFixedDeltaTime(0.005f);
    int64_t n = physics.StepCount();
    world.Step(kFrame);
    EXPECT_EQ(physics.StepCount() - n, 4);
    world.SetFixedDeltaTime(0.02f);
    n = physics.StepCount();
    // Exactly three steps in three frames shows that no time or step length is carried over from
    // the shorter setting.
    StepFrames(world, 3);
    EXPECT_EQ(physics.StepCount() - n, 3);
}

TEST(Rigidbody, ColliderOnChildJoinsTheParentBody) {
    World world;
    MakeBox(world, "Floor", {0, 0}, {10, 1});
    Object& parent = world.CreateObject("Cart");
    parent.GetTransform().SetPosition({0, 4, 0});
    auto* rb = parent.AddComponent<Rigidbody2D>();
    // With rotation locked the wheel keeps its offset of (2, -1) along the world axes, so the
    // heights and x positions below can be compared as plain numbers.
    rb->fixedRotation = true;
    Object& wheel = world.CreateObject("Wheel", &parent);
    wheel.GetTransform().SetLocalPosition({2, -1, 0});
    auto* box = wheel.AddComponent<BoxCollider2D>();
    wheel.AddComponent<ContactLog>();
    parent.AddComponent<ContactLog>();
    // The link to the parent's body must already be there before the first step.
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    StepFrames(world, 150);
    // The child's box rests on the floor: its centre is at 1, the parent one unit above.
    EXPECT_NEAR(wheel.GetTransform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(parent.GetTransform().Position().y, 2.0f, 0.02f);
    EXPECT_NEAR(wheel.GetTransform().Position().x, 2.0f, 1e-3f);
    // One body: the box was not left behind as a static collider where it started.
    EXPECT_EQ(Physics2D::OverlapPoint({2, 3}), nullptr);
    // The wheel started at (2, 3) and covered y from 2.5 to 3.5; at rest it covers 0.5 to 1.5. The
    // old place must therefore be empty and the new one must return the child's own collider, not
    // something on the parent.
    EXPECT_EQ(Physics2D::OverlapPoint({2, 1}), box);
    // The body's object hears of its child's contacts too.
    EXPECT_EQ(LogOf(wheel).events, std::vector<std::string>{"hit:Floor"});
    EXPECT_EQ(LogOf(parent).events, std::vector<std::string>{"hit:Floor"});
}

TEST(Rigidbody, AddingAndRemovingABodyMovesItsCollidersBetweenStaticAndTheBody) {
    World world;
    Object& crate = MakeBox(world, "Crate", {0, 5}, {1, 1});
    StepFrames(world, 10);
    EXPECT_NEAR(crate.GetTransform().Position().y, 5.0f, 1e-6f); // static: stays
    auto* rb = crate.AddComponent<Rigidbody2D>();
    EXPECT_EQ(crate.GetComponent<Collider2D>()->AttachedRigidbody(), rb);
    StepFrames(world, 10);
    EXPECT_LT(crate.GetTransform().Position().y, 4.9f);
    world.Destroy(*rb);
    // The destroy is carried out at the end of this step, so the body may still fall during it.
    // That is why y is read only afterwards.
    world.Step(kFrame);
    const float y = crate.GetTransform().Position().y;
    StepFrames(world, 10);
    EXPECT_EQ(crate.GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(crate.GetTransform().Position().y, y);
    // The collider outlives its body and must be found as a static shape at the height where the
    // fall ended, not where the crate was created.
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), crate.GetComponent<Collider2D>());
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    World world;
    Object& ball = MakeCircle(world, "Ball", {0, 0}, 0.5f, Body::Dynamic);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    // Without gravity the only motion is the set velocity, so y must stay at 5 after the teleport.
    rb->gravityScale = 0;
    rb->SetVelocity({1, 0});
    world.Step(kFrame);
    ball.GetTransform().SetPosition({10, 5, 0});
    ball.GetTransform().SetLocalEuler({0, 0, 90});
    world.Step(kFrame);
    // The new position is taken over before the step moves the body: 10 plus one frame at speed 1
    // gives 10.02. A velocity lost in the teleport would leave it at 10.
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.0f + kFrame, 1e-4f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->Rotation(), 90.0f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
}

TEST(Rigidbody, KinematicMovePositionArrivesAfterOneStepAndPushesWhatIsInTheWay) {
    World world;
    Object& paddle = MakeBox(world, "Paddle", {0, 0}, {0.5f, 2}, Body::Kinematic);
    Object& ball = MakeCircle(world, "Ball", {1.5f, 0}, 0.5f, Body::Dynamic);
    ball.GetComponent<Rigidbody2D>()->gravityScale = 0;
    auto* rb = paddle.GetComponent<Rigidbody2D>();
    for (int i = 1; i <= 3; ++i) {
        // Each target is 0.5 further on, which over a 0.02 s step means a speed of 25 units per
        // second. The ball in the way has to feel that speed even though the paddle reports zero
        // velocity after the step.
        rb->MovePosition({0.5f * i, 0.1f * i});
        rb->MoveRotation(2.0f * i);
        world.Step(kFrame);
        EXPECT_NEAR(paddle.GetTransform().Position().x, 0.5f * i, 1e-5f);
        EXPECT_NEAR(paddle.GetTransform().Position().y, 0.1f * i, 1e-5f);
        EXPECT_NEAR(paddle.GetTransform().RotationZ(), 2.0f * i, 1e-3f);
        EXPECT_NEAR(rb->Velocity().x, 0.0f, 1e-6f); // only that step was moved
    }
    // A step without a new request: the paddle must stay at the last target instead of drifting
    // on.
    world.Step(kFrame);
    EXPECT_NEAR(paddle.GetTransform().Position().x, 1.5f, 1e-5f);
    // The paddle's front ends at about 1.5 + 0.25 and the ball's radius is 0.5, so a ball that was
    // pushed and not passed through is at 2.25 or beyond; 2.2 leaves room for a slight overlap.
    EXPECT_GT(ball.GetTransform().Position().x, 2.2f);
    EXPECT_GT(ball.GetComponent<Rigidbody2D>()->Velocity().x, 5.0f);
}

// One force mode with the speed expected right after the call, before any step, and the speed
// after five steps.
struct ForceCase {
    const char* name;
    ForceMode2D mode;
    float velocityAtOnce;
    float velocityAfterSteps;
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class Force : public ::testing::TestWithParam<ForceCase> {};

TEST_P(Force, ActsAsItsMode) {
    World world;
    Object& ball = MakeCircle(world, "Ball", {0, 0}, 0.5f, Body::Dynamic);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    // Written just before the force, without a step in between, so AddForce must already work with
    // the new mass: an impulse of 10 on mass 2 gives a speed of 5 at once.
    rb->mass = 2;
    rb->AddForce({10, 0}, GetParam().mode);
    EXPECT_NEAR(rb->Velocity().x, GetParam().velocityAtOnce, 1e-5f);
    StepFrames(world, 5); // a force acts for the next step only
    EXPECT_NEAR(rb->Velocity().x, GetParam().velocityAfterSteps, 1e-5f);
    EXPECT_NEAR(rb->Mass(), 2.0f, 1e-6f);
}

// The impulse changes the speed immediately and then no more. The force shows nothing until a step
// runs and then adds 10 / 2 * 0.02 = 0.1; if it kept acting over all five steps the result would
// be 0.5.
INSTANTIATE_TEST_SUITE_P(Modes, Force,
                         ::testing::Values(ForceCase{"Impulse", ForceMode2D::Impulse, 5.0f, 5.0f},
                                           ForceCase{"Force", ForceMode2D::Force, 0.0f, 10.0f / 2 * kFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, TorqueAndAutoMassFollowTheColliders) {
    World world;
    Object& disc = MakeCircle(world, "Disc", {0, 0}, 1.0f, Body::Dynamic);
    auto* rb = disc.GetComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->useAutoMass = true;
    disc.GetComponent<Collider2D>()->density = 2;
    world.Step(kFrame);
    // Mass is density times area: 2 * pi * 1 * 1, about 6.283. The step before lets the body pick
    // up the density and the automatic mass.
    EXPECT_NEAR(rb->Mass(), 2 * kPi, 1e-3f);
    rb->AddTorque(kPi, ForceMode2D::Impulse); // I = m r^2 / 2 = pi: one radian per second
    EXPECT_NEAR(rb->AngularVelocity(), kRad2Deg, 1e-2f);
}

// No step runs in this test, so bounds and point queries have to reflect scale, offset and size
// edits on demand.
TEST(Rigidbody, ObjectScaleScalesTheShapes) {
    World world;
    Object& box = MakeBox(world, "Box", {0, 0}, {1, 2});
    box.GetTransform().SetLocalScale({2, 3, 1});
    box.GetComponent<BoxCollider2D>()->offset = {0.5f, 0};
    Bounds2D b = box.GetComponent<Collider2D>()->Bounds();
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 6.0f, 1e-4f);
    EXPECT_NEAR(b.Center().x, 1.0f, 1e-4f); // the offset is scaled with the shape
    Object& ring = MakeCircle(world, "Ring", {10, 0}, 0.5f);
    // A circle stays round under uneven scale: the radius becomes 0.5 * 3 = 1.5 in both
    // directions. Its right edge is then at 11.5, between the two points tested below.
    ring.GetTransform().SetLocalScale({3, 1, 1});
    b = ring.GetComponent<Collider2D>()->Bounds();
    EXPECT_NEAR(b.Size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 3.0f, 1e-4f);
    EXPECT_TRUE(ring.GetComponent<Collider2D>()->OverlapPoint({11.4f, 0}));
    EXPECT_FALSE(ring.GetComponent<Collider2D>()->OverlapPoint({11.6f, 0}));
}

TEST(Rigidbody, ConcaveAndManySidedPolygonsAreSplitIntoConvexPieces) {
    World world;
    Object& ell = world.CreateObject("Ell");
    auto* poly = ell.AddComponent<PolygonCollider2D>();
    // A single convex hull around these points would run straight from (3, 1) to (1, 3) and close
    // off the notch, so the outline has to be cut into pieces.
    poly->points = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}; // an L
    EXPECT_TRUE(poly->OverlapPoint({2.5f, 0.5f}));
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 2.5f}));
    EXPECT_FALSE(poly->OverlapPoint({2, 2})); // the notch
    Object& round = world.CreateObject("Round");
    round.GetTransform().SetPosition({10, 0, 0});
    auto* many = round.AddComponent<PolygonCollider2D>();
    many->points.clear();
    // Corners every 18 degrees on a unit circle, counter-clockwise, in local coordinates around
    // the object at x = 10.
    for (int i = 0; i < 20; ++i) many->points.push_back({std::cos(i * kPi / 10), std::sin(i * kPi / 10)});
    EXPECT_TRUE(many->OverlapPoint({10, 0}));
    EXPECT_TRUE(many->OverlapPoint({10.9f, 0}));
    // This point is 0.990 from the centre, inside the unit circle, but the flat side between the
    // corners at 36 and 54 degrees is only cos(9 degrees) = 0.988 away. The check thus tells the
    // true polygon from a rounder shape.
    EXPECT_FALSE(many->OverlapPoint({10.7f, 0.7f}));
    Bounds2D b = many->Bounds();
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-3f);
}

// A box of zero height has no area. It must be skipped without harm to the world, and the warning
// has to name the object so that it can be found.
TEST(Rigidbody, TooSmallShapeIsLeftOutWithAWarning) {
    World world;
    Object& o = MakeBox(world, "Flat", {0, 0}, {1, 0});
    world.Step(kFrame);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(Log::Contains("Flat"));
    o.GetComponent<BoxCollider2D>()->size = {1, 1};
    // No step runs after the size is corrected: the query itself must notice the edit and bring
    // the collider back.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), o.GetComponent<Collider2D>());
}

} // namespace
} // namespace eng::test

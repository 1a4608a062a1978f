/*
 * Checks distance and hinge joints by building small worlds, stepping them a fixed 0.02 seconds at
 * a time and comparing the resulting positions and angles with plain geometry. Tolerances are
 * loose where the solver only approaches the exact value. Joint settings are also changed between
 * steps, to check that a running joint picks them up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsStep.h"
#include "PhysicsTestKit.h"
#include "engine/core/Log.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"

namespace eng::test {
namespace {

float Distance(Object& a, Vec2 b) { return Vec2::Distance(a.GetTransform().Position().XY(), b); }

struct AnchorCase {
    const char* name;
    bool toBody; // a static body, or the world
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnchorCase.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class DistanceJoint : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(DistanceJoint, KeepsItsDistanceWhileTheBobSwings) {
    World world;
    Object& pin = MakeBox(world, "Pin", {0, 5}, {0.2f, 0.2f}, Body::Static);
    Object& bob = MakeCircle(world, "Bob", {2, 5}, 0.25f, Body::Dynamic);
    auto* joint = bob.AddComponent<DistanceJoint2D>();
    // Both variants fix the far end at (0, 5), once through the pin's centre and once as a world
    // position, so the same expectations hold for each.
    if (GetParam().toBody) joint->connectedBody = pin.GetComponent<Rigidbody2D>();
    else joint->connectedAnchor = {0, 5};
    // The bob starts level with the pin and 2 away, so the bottom of its arc is at 5 - 2 = 3; the
    // check for 3.1 below asks that it nearly got there.
    float lowest = 5;
    for (int i = 0; i < 150; ++i) {
        world.Step(kFrame);
        EXPECT_NEAR(Distance(bob, {0, 5}), 2.0f, 0.02f) << "frame " << i;
        lowest = std::min(lowest, bob.GetTransform().Position().y);
    }
    EXPECT_NEAR(joint->distance, 2.0f, 1e-4f); // worked out from the anchors
    EXPECT_LT(lowest, 3.1f);                   // it did swing down
}

INSTANTIATE_TEST_SUITE_P(Anchors, DistanceJoint, ::testing::Values(AnchorCase{"ToBody", true}, AnchorCase{"ToWorld", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DistanceJoint2DTest, DistanceChangedAtRunTimeAndRopeMode) {
    World world;
    Object& bob = MakeCircle(world, "Bob", {0, 4}, 0.25f, Body::Dynamic);
    auto* joint = bob.AddComponent<DistanceJoint2D>();
    joint->connectedAnchor = {0, 5};
    // Lets the joint start with the distance of 1 given by the anchors, so that the 3 set next is
    // a change to a joint already running.
    world.Step(kFrame);
    joint->distance = 3;
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    EXPECT_NEAR(Distance(bob, {0, 5}), 3.0f, 0.02f);
    // As a rope it may come closer: push the bob up and it rises freely.
    joint->maxDistanceOnly = true;
    bob.GetComponent<Rigidbody2D>()->SetVelocity({0, 3});
    // Two frames at 3 units per second lift the bob by at most 0.12, less what gravity takes, so
    // the distance drops from 3 to about 2.9. A rigid joint would have held it at 3.
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_LT(Distance(bob, {0, 5}), 2.95f);
    for (int i = 0; i < 150; ++i) world.Step(kFrame);
    EXPECT_LT(Distance(bob, {0, 5}), 3.03f);
}

TEST(DistanceJoint2DTest, ChainOfJointsMadeAtRunTimeHangsTogether) {
    World world;
    Object& anchor = MakeBox(world, "Anchor", {0, 5}, {0.2f, 0.2f}, Body::Static);
    Rigidbody2D* last = anchor.GetComponent<Rigidbody2D>();
    std::vector<Object*> links;
    // The links start in a level row at x = 0.5 to 2.5, each already 0.5 from its neighbour, so no
    // joint has to pull at the start.
    for (int i = 1; i <= 5; ++i) {
        Object& link = MakeCircle(world, "Link" + std::to_string(i), {0.5f * i, 5}, 0.1f, Body::Dynamic);
        auto* j = link.AddComponent<DistanceJoint2D>();
        j->autoConfigureDistance = false;
        j->distance = 0.5f;
        j->connectedBody = last;
        last = link.GetComponent<Rigidbody2D>();
        links.push_back(&link);
    }
    for (int i = 0; i < 200; ++i) world.Step(kFrame);
    Vec2 prev{0, 5};
    for (Object* l : links) {
        EXPECT_NEAR(Distance(*l, prev), 0.5f, 0.03f) << l->Name();
        prev = l->GetTransform().Position().XY();
    }
    // Hanging straight, the last link would be at 5 - 5 * 0.5 = 2.5; 3.0 leaves room for it still
    // swinging.
    EXPECT_LT(links.back()->GetTransform().Position().y, 3.0f); // hanging down
}

TEST(HingeJoint2DTest, SeesawTiltsWithinItsLimits) {
    World world;
    Object& plank = MakeBox(world, "Plank", {0, 2}, {4, 0.2f}, Body::Dynamic);
    auto* hinge = plank.AddComponent<HingeJoint2D>();
    hinge->useLimits = true;
    hinge->limits = {-20, 20};
    Object& weight = MakeBox(world, "Weight", {1.5f, 3}, {0.5f, 0.5f}, Body::Dynamic);
    weight.GetComponent<Rigidbody2D>()->mass = 5;
    for (int i = 0; i < 150; ++i) world.Step(kFrame);
    EXPECT_NEAR(plank.GetTransform().Position().x, 0.0f, 0.01f); // stays on its pivot
    EXPECT_NEAR(plank.GetTransform().Position().y, 2.0f, 0.01f);
    // The weight on the right tips it clockwise, onto the limit (Box2D lets a loaded limit give a little).
    EXPECT_NEAR(hinge->JointAngle(), -20.0f, 1.0f);
    // DeltaAngle gives the signed difference, so a rotation of 340 degrees compares equal to a
    // joint angle of -20.
    EXPECT_NEAR(DeltaAngle(0, plank.GetTransform().RotationZ()), hinge->JointAngle(), 0.01f);
    hinge->useLimits = false;
    hinge->useMotor = true;
    hinge->motor = {90, 100000};
    for (int i = 0; i < 25; ++i) world.Step(kFrame);
    EXPECT_NEAR(hinge->JointSpeed(), 90.0f, 1.0f);
}

TEST(Joint2DTest, JointWithoutABodyWarnsOnce) {
    World world;
    // MakeBox adds no rigid body by default, which is the situation under test.
    Object& o = MakeBox(world, "Loose", {0, 0}, {1, 1});
    o.AddComponent<DistanceJoint2D>();
    // Cleared after the joint is added, so only lines logged while stepping are counted.
    Log::Clear();
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    int warnings = 0;
    for (const auto& line : Log::Lines())
        if (line.find("Loose") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace eng::test

/*
 * Tests which overlaps and hits are reported, to whom and when. Most tests place a trigger "Spot"
 * and a "Tool", step the world and compare the text events that each object's log has collected;
 * taking a log also empties it, so later checks see only new events. Overlaps can end by movement,
 * by deactivation, by destruction or by a change of layer, body type or trigger flag. Where
 * several partners report in one step, the events are sorted first, so no order between partners
 * is relied on.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "PhysicsStep.h"
#include "PhysicsTestKit.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng::test {
namespace {

using Events = std::vector<std::string>;

TEST(Trigger, KinematicToolMovedOverStaticTriggerEntersOnceAndExitsWhenItLeaves) {
    World world;
    Object& spot = MakeBox(world, "Spot", {0, 0}, {1, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {-3, 0}, 0.25f, Body::Kinematic);
    auto* rb = tool.GetComponent<Rigidbody2D>();
    int enteredAt = -1, exitedAt = -1;
    // 24 moves of 0.25 carry the tool from x = -3 to 3, right across the spot.
    for (int i = 1; i <= 24; ++i) {
        rb->MovePosition({-3.0f + 0.25f * i, 0});
        world.Step(kFrame);
        for (const auto& e : LogOf(spot).events) {
            // The log is not emptied inside the loop, so old events are seen again on every pass;
            // the test for a negative value keeps the first step at which each appeared.
            if (e == "enter:Tool" && enteredAt < 0) enteredAt = i;
            if (e == "exit:Tool" && exitedAt < 0) exitedAt = i;
        }
    }
    EXPECT_EQ(LogOf(spot).events, (Events{"enter:Tool", "exit:Tool"}));
    EXPECT_EQ(LogOf(tool).events, (Events{"enter:Spot", "exit:Spot"}));
    // The tool's edge reaches the box at x = -0.75 (step 9) and leaves it past x = 0.75 (step 16).
    EXPECT_EQ(enteredAt, 9);
    EXPECT_EQ(exitedAt, 16);
    EXPECT_NEAR(tool.GetTransform().Position().x, 3.0f, 1e-4f);
}

// A pairing of body kinds and trigger flags, with whether the two are expected to notice each
// other.
struct ToolCase {
    const char* name;
    Body tool;
    bool toolIsTrigger;
    Body spot;
    bool spotIsTrigger;
    bool meets;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolMovedByTransform : public ::testing::TestWithParam<ToolCase> {};

// Unlike the test above, the tool is moved by writing its transform, so objects without a body can
// take part too. Each meeting pair must still report one enter and one exit per side.
TEST_P(ToolMovedByTransform, MeetsTriggerOnlyWhenOneSideHasAMovingBody) {
    const ToolCase& c = GetParam();
    World world;
    Object& spot = MakeBox(world, "Spot", {0, 0}, {1, 1}, c.spot, c.spotIsTrigger);
    // Gravity is turned off on both sides so that a dynamic body stays on the line y = 0 and the
    // path is the same for every pairing.
    if (auto* rb = spot.GetComponent<Rigidbody2D>()) rb->gravityScale = 0;
    Object& tool = MakeCircle(world, "Tool", {-3, 0}, 0.25f, c.tool, c.toolIsTrigger);
    if (auto* rb = tool.GetComponent<Rigidbody2D>()) rb->gravityScale = 0;
    for (int i = 1; i <= 24; ++i) {
        tool.GetTransform().SetPosition({-3.0f + 0.25f * i, 0, 0});
        world.Step(kFrame);
    }
    const Events expected = c.meets ? Events{"enter:Tool", "exit:Tool"} : Events{};
    EXPECT_EQ(LogOf(spot).events, expected);
    EXPECT_EQ(LogOf(tool).events, c.meets ? (Events{"enter:Spot", "exit:Spot"}) : Events{});
}

// Two conditions decide the last column: at least one side is a trigger, and at least one side has
// a kinematic or dynamic body. It does not matter which side that is, and a body of type Static
// counts like none. The last row has a moving body but no trigger, so it stays silent.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ToolMovedByTransform,
    ::testing::Values(ToolCase{"KinematicOverStatic", Body::Kinematic, false, Body::None, true, true},
                      ToolCase{"KinematicTriggerOverSolidStatic", Body::Kinematic, true, Body::None, false, true},
                      ToolCase{"KinematicOverKinematic", Body::Kinematic, false, Body::Kinematic, true, true},
                      ToolCase{"StaticOverKinematicSpot", Body::None, false, Body::Kinematic, true, true},
                      ToolCase{"DynamicOverStatic", Body::Dynamic, false, Body::None, true, true},
                      ToolCase{"NoBodyOverStatic", Body::None, false, Body::None, true, false},
                      ToolCase{"StaticBodyOverStatic", Body::Static, false, Body::None, true, false},
                      ToolCase{"KinematicSolidOverSolidStatic", Body::Kinematic, false, Body::None, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What ends an overlap from outside the physics step, and who must hear of it.
struct Leaving {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*leave)(World&, Object& tool, Object& spot);
    Events spotHears;
    Events toolHears;
};

void PrintTo(const Leaving& c, std::ostream* os) { *os << c.name; }

class OverlapEnds : public ::testing::TestWithParam<Leaving> {};

TEST_P(OverlapEnds, PartnerGetsExitAtOnce) {
    const Leaving& c = GetParam();
    World world;
    Object& spot = MakeBox(world, "Spot", {0, 0}, {1, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {0, 0}, 0.25f, Body::Kinematic);
    world.Step(kFrame);
    // Taking the logs removes the enter events, so the comparison at the end holds only what the
    // leave action caused.
    ASSERT_EQ(LogOf(spot).Take(), Events{"enter:Tool"});
    ASSERT_EQ(LogOf(tool).Take(), Events{"enter:Spot"});
    c.leave(world, tool, spot);
    world.Step(kFrame); // carries out destroys at its end
    world.Step(kFrame);
    // The object is looked up again by name because the action may have destroyed it, which would
    // leave the old reference dangling. Inactive objects are included so that a switched-off one
    // can be checked for silence.
    if (Object* s = world.FindIncludingInactive("Spot")) {
        EXPECT_EQ(LogOf(*s).events, c.spotHears);
    }
    if (Object* t = world.FindIncludingInactive("Tool")) {
        EXPECT_EQ(LogOf(*t).events, c.toolHears);
    }
}

// An object that is itself deactivated or destroyed hears nothing, only its partner does. When
// just a collider is disabled or a body removed, both objects are still active and both get the
// exit. Removing the body ends the overlap because the tool's collider then turns static, and two
// static shapes do not meet.
INSTANTIATE_TEST_SUITE_P(
    Ways, OverlapEnds,
    ::testing::Values(Leaving{"ToolDeactivated", [](World&, Object& t, Object&) { t.SetActive(false); }, {"exit:Tool"}, {}},
                      Leaving{"SpotDeactivated", [](World&, Object&, Object& s) { s.SetActive(false); }, {}, {"exit:Spot"}},
                      Leaving{"ToolColliderDisabled",
                              [](World&, Object& t, Object&) { t.GetComponent<Collider2D>()->SetEnabled(false); },
                              {"exit:Tool"},
                              {"exit:Spot"}},
                      Leaving{"ToolBodyRemoved",
                              [](World& w, Object& t, Object&) { w.Destroy(*t.GetComponent<Rigidbody2D>()); },
                              {"exit:Tool"},
                              {"exit:Spot"}},
                      Leaving{"ToolDestroyed", [](World& w, Object& t, Object&) { w.Destroy(t); }, {"exit:Tool"}, {}},
                      Leaving{"SpotDestroyed", [](World& w, Object&, Object& s) { w.Destroy(s); }, {}, {"exit:Spot"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trigger, ExitOnDeactivationReachesPartnerBeforeSetActiveReturns) {
    World world;
    Object& spot = MakeBox(world, "Spot", {0, 0}, {1, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {0, 0}, 0.25f, Body::Kinematic);
    world.Step(kFrame);
    LogOf(spot).Take();
    tool.SetActive(false);
    // No step runs between the deactivation and this check, so the exit must be delivered inside
    // SetActive itself. The enter after switching on again does wait for a step.
    EXPECT_EQ(LogOf(spot).Take(), Events{"exit:Tool"});
    tool.SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(LogOf(spot).Take(), Events{"enter:Tool"});
}

TEST(Trigger, BodyMadeStaticStopsMeetingStaticTriggers) {
    World world;
    Object& spotA = MakeBox(world, "SpotA", {0, 0}, {1, 1}, Body::None, true);
    Object& spotB = MakeBox(world, "SpotB", {3, 0}, {1, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {0, 0}, 0.25f, Body::Kinematic);
    world.Step(kFrame);
    ASSERT_EQ(LogOf(spotA).Take(), Events{"enter:Tool"});
    // The type is a plain field, so the change is noticed at the next step, which must also end
    // the overlap that already exists.
    tool.GetComponent<Rigidbody2D>()->bodyType = BodyType::Static;
    world.Step(kFrame);
    EXPECT_EQ(LogOf(spotA).Take(), Events{"exit:Tool"});
    // Twelve moves of 0.25 take the tool out of SpotA and onto the centre of SpotB at x = 3,
    // without a word to either while it is static.
    for (int i = 1; i <= 12; ++i) {
        tool.GetTransform().SetPosition({0.25f * i, 0, 0});
        world.Step(kFrame);
    }
    EXPECT_EQ(LogOf(spotA).events, Events{});
    EXPECT_EQ(LogOf(spotB).events, Events{});
    // The tool's log was never taken, so it still holds the first enter and the exit, and nothing
    // from SpotB.
    EXPECT_EQ(LogOf(tool).events, (Events{"enter:SpotA", "exit:SpotA"}));
    tool.GetComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    world.Step(kFrame);
    // The tool has been standing inside SpotB all along; becoming kinematic is enough to report
    // the enter, without any movement.
    EXPECT_EQ(LogOf(spotB).events, Events{"enter:Tool"});
}

TEST(Trigger, LayerChangeTakesEffectAtTheNextStep) {
    World world;
    auto& physics = PhysicsSystem::Of(world);
    // Layer 9 ignores layer 0. Tool and ball are switched between the two while they stay inside
    // the spot, so each event below comes from a layer change alone, once for a kinematic and once
    // for a dynamic body.
    physics.IgnoreLayerCollision(9, 0);
    Object& spot = MakeBox(world, "Spot", {0, 0}, {4, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {-1.5f, 0}, 0.25f, Body::Kinematic);
    Object& ball = MakeCircle(world, "Ball", {1.5f, 0}, 0.25f, Body::Dynamic);
    ball.GetComponent<Rigidbody2D>()->gravityScale = 0;
    tool.SetLayer(9);
    ball.SetLayer(9);
    world.Step(kFrame);
    EXPECT_EQ(LogOf(spot).events, Events{});
    tool.SetLayer(0);
    ball.SetLayer(0);
    world.Step(kFrame);
    auto sorted = [](Events e) {
        std::sort(e.begin(), e.end());
        return e;
    };
    EXPECT_EQ(sorted(LogOf(spot).Take()), (Events{"enter:Ball", "enter:Tool"}));
    tool.SetLayer(9);
    ball.SetLayer(9);
    world.Step(kFrame);
    EXPECT_EQ(sorted(LogOf(spot).Take()), (Events{"exit:Ball", "exit:Tool"}));
}

TEST(Trigger, LayerChangeLetsARestingBoxFallThroughTheFloor) {
    World world;
    PhysicsSystem::Of(world).IgnoreLayerCollision(9, 0);
    MakeBox(world, "Floor", {0, 0}, {10, 1});
    Object& box = MakeBox(world, "Box", {0, 1}, {1, 1}, Body::Dynamic);
    auto* rb = box.GetComponent<Rigidbody2D>();
    for (int i = 0; i < 50; ++i) world.Step(kFrame);
    ASSERT_NEAR(rb->Velocity().y, 0.0f, 1e-3f);
    box.SetLayer(9);
    world.Step(kFrame);
    // One step of free fall gives -9.81 * 0.02, about -0.196. To reach the full value the floor
    // contact must be gone before the step solves motion, not after it.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * kFrame, 1e-3f);
}

TEST(Trigger, CollisionEnterReportsBothSidesWithContactFacingEachReceiver) {
    World world;
    Object& floor = MakeBox(world, "Floor", {0, 0}, {10, 1});
    Object& box = MakeBox(world, "Box", {0, 4}, {1, 1}, Body::Dynamic);
    // The three-unit drop ends after about 0.8 s at roughly 7.7 units per second, which is why the
    // relative speeds below are compared with 5. The rest of the 2 s shows that a resting box
    // reports no second hit.
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    EXPECT_EQ(LogOf(box).events, Events{"hit:Floor"});
    EXPECT_EQ(LogOf(floor).events, Events{"hit:Box"});
    const Collision2D& seenByBox = LogOf(box).lastCollision;
    ASSERT_FALSE(seenByBox.contacts.empty());
    EXPECT_NEAR(seenByBox.contacts[0].normal.y, 1.0f, 1e-4f); // from the floor towards the box
    EXPECT_NEAR(seenByBox.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_GT(seenByBox.relativeVelocity.y, 5.0f); // the floor rushes up at the falling box
    // Here rigidbody is the partner's body, null because the floor has none, while otherRigidbody
    // is the receiver's own.
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.otherRigidbody, box.GetComponent<Rigidbody2D>());
    const Collision2D& seenByFloor = LogOf(floor).lastCollision;
    ASSERT_FALSE(seenByFloor.contacts.empty());
    // The same contact seen from the other side: normal and relative velocity both change sign.
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.0f, 1e-4f);
    EXPECT_LT(seenByFloor.relativeVelocity.y, -5.0f);
}

TEST(Trigger, TriggerTurnedSolidExitsThenCollides) {
    World world;
    Object& floor = MakeBox(world, "Floor", {0, 0}, {10, 1});
    // The shape's underside is at 0.4, so it sits 0.1 deep in the floor; as a trigger it is not
    // pushed out.
    Object& shape = MakeBox(world, "Shape", {0, 0.9f}, {1, 1}, Body::Kinematic, true);
    world.Step(kFrame);
    ASSERT_EQ(LogOf(floor).Take(), Events{"enter:Shape"});
    // Dropped: no longer a trigger, and it falls.
    shape.GetComponent<Collider2D>()->isTrigger = false;
    shape.GetComponent<Rigidbody2D>()->bodyType = BodyType::Dynamic;
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    // The order is part of the check: the overlap must be closed with an exit before the same pair
    // reports a hit.
    EXPECT_EQ(LogOf(floor).events, (Events{"exit:Shape", "hit:Shape"}));
    EXPECT_EQ(LogOf(shape).events, (Events{"enter:Floor", "exit:Floor", "hit:Floor"}));
    // Once solid, the shape is pushed out of the floor until it rests on top, at 0.5 plus half its
    // height.
    EXPECT_NEAR(shape.GetTransform().Position().y, 1.0f, 0.02f);
}

TEST(Trigger, StaticTriggerMovedOntoASleepingBodyMeetsIt) {
    World world;
    MakeBox(world, "Floor", {0, 0}, {10, 1});
    Object& box = MakeBox(world, "Box", {0, 1}, {1, 1}, Body::Dynamic);
    Object& spot = MakeBox(world, "Spot", {4, 1}, {0.5f, 0.5f}, Body::None, true);
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    ASSERT_TRUE(box.GetComponent<Rigidbody2D>()->IsSleeping());
    // The spot now covers y from 0.95 to 1.45, inside the sleeping box. Neither side has moved by
    // physics, so the overlap must be found although the body is asleep.
    spot.GetTransform().SetPosition({0, 1.2f, 0});
    world.Step(kFrame);
    EXPECT_EQ(LogOf(spot).Take(), Events{"enter:Box"});
    // Switched off and on again while the box sleeps: the box hears both.
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    ASSERT_TRUE(box.GetComponent<Rigidbody2D>()->IsSleeping());
    LogOf(box).Take();
    spot.SetActive(false);
    spot.SetActive(true);
    world.Step(kFrame);
    // Switching off sends the exit at once and the next step reports the new enter, so the box
    // hears both. The spot was inactive when the overlap ended and hears only the enter.
    EXPECT_EQ(LogOf(box).Take(), (Events{"exit:Spot", "enter:Spot"}));
    EXPECT_EQ(LogOf(spot).Take(), Events{"enter:Box"});
}

// Runs a reaction from inside the trigger-enter callback.
class EnterReaction : public Component {
    ENG_COMPONENT(EnterReaction)
    std::function<void(Collider2D&)> react;
    void OnTriggerEnter2D(Collider2D& other) override {
        // An empty std::function throws when called, so the component does nothing until a
        // reaction is set.
        if (react) react(other);
    }
};
ENG_REGISTER(EnterReaction);

TEST(Trigger, CallbacksMayDeactivateDestroyOrSwitchTheScene) {
    World world;
    // The spot is wide enough to hold both circles, which are 0.5 apart from edge to edge and so
    // do not meet each other.
    Object& spot = MakeBox(world, "Spot", {0, 0}, {2, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {-0.5f, 0}, 0.25f, Body::Kinematic);
    MakeCircle(world, "Other", {0.5f, 0}, 0.25f, Body::Kinematic);
    // The reaction changes the world while the step is still handing out events: one partner is
    // switched off, the other is marked for destruction. Events for the remaining partner must
    // still arrive, and each enter must be followed by its exit.
    spot.AddComponent<EnterReaction>()->react = [&](Collider2D& c) {
        if (&c.GetObject() == &tool) c.GetObject().SetActive(false);
        else world.Destroy(c.GetObject());
    };
    world.Step(kFrame);
    auto events = LogOf(spot).Take();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (Events{"enter:Other", "enter:Tool", "exit:Other", "exit:Tool"}));
    EXPECT_EQ(LogOf(tool).events, Events{}); // it was switched off before its turn
    EXPECT_EQ(world.Find("Other"), nullptr);

    MakeCircle(world, "Third", {0, 0}, 0.25f, Body::Kinematic);
    spot.GetComponent<EnterReaction>()->react = [&](Collider2D&) {
        // The scene that owns the spot, and with it the very reaction now running, is replaced
        // from inside the callback. After the next step the spot reference must no longer be used,
        // so the checks go by name and by point query.
        world.LoadSceneFromJson(nlohmann::json{{"objects", nlohmann::json::array()}}, "Empty");
    };
    world.Step(kFrame);
    EXPECT_EQ(world.Find("Spot"), nullptr);
    world.Step(kFrame);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

// Scale and radius grow a little on each pass, up to 1.9 and 0.34, while the shapes stay
// overlapped. Applying such an edit must not look like an exit followed by a new enter.
TEST(Trigger, ShapeEditsWhileOverlappingReportNothingNew) {
    World world;
    Object& spot = MakeBox(world, "Spot", {0, 0}, {1, 1}, Body::None, true);
    Object& tool = MakeCircle(world, "Tool", {0, 0}, 0.25f, Body::Kinematic);
    world.Step(kFrame);
    ASSERT_EQ(LogOf(spot).Take(), Events{"enter:Tool"});
    for (int i = 0; i < 10; ++i) {
        spot.GetTransform().SetLocalScale({1.0f + 0.1f * i, 1.0f + 0.1f * i, 1});
        tool.GetComponent<CircleCollider2D>()->radius = 0.25f + 0.01f * i;
        world.Step(kFrame);
    }
    EXPECT_EQ(LogOf(spot).events, Events{});
    // Silence alone could also mean that the overlap was lost, so the contact itself is checked as
    // well.
    EXPECT_TRUE(tool.GetComponent<Collider2D>()->IsTouching(*spot.GetComponent<Collider2D>()));
}

} // namespace
} // namespace eng::test

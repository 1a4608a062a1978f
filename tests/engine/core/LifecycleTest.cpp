/*
 * Checks the order in which components get their callbacks and how many fixed steps a frame runs.
 * Probe components record lifecycle calls in one list and count their updates, while TestWorld
 * moves time on by a chosen number of frames. The list is shared by all probes and outlives a
 * test, so a test that reads it has to clear it first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Probe.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

// Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first Step and
// runs once, in the same frame as the first update.
TEST(Lifecycle, AwakeAndOnEnableAtOnceStartBeforeTheFirstFrame) {
    TestWorld tw;
    Probe::Calls().clear();
    Object& o = tw.Create("O");
    Probe* p = o.AddComponent<Probe>();
    std::vector<std::string> expected{"p.Awake", "p.OnEnable"};
    EXPECT_EQ(Probe::Calls(), expected);
    tw.Step();
    expected.push_back("p.Start");
    EXPECT_EQ(Probe::Calls(), expected);
    EXPECT_EQ(p->updates, 1);
    tw.Step(2);
    EXPECT_EQ(p->updates, 3);
    EXPECT_EQ(std::count(Probe::Calls().begin(), Probe::Calls().end(), "p.Start"), 1);
}

// On an inactive object even Awake is held back. SetActive(true) then delivers Awake and OnEnable
// at once, and Start follows with the next frame.
TEST(Lifecycle, ComponentAddedToAnInactiveObjectWaitsForActivation) {
    TestWorld tw;
    Probe::Calls().clear();
    Object& o = tw.Create("O");
    o.SetActive(false);
    Probe* p = o.AddComponent<Probe>();
    tw.Step(3);
    EXPECT_TRUE(Probe::Calls().empty());
    EXPECT_EQ(p->updates, 0);
    o.SetActive(true);
    std::vector<std::string> expected{"p.Awake", "p.OnEnable"};
    EXPECT_EQ(Probe::Calls(), expected);
    tw.Step();
    expected.push_back("p.Start");
    EXPECT_EQ(Probe::Calls(), expected);
    EXPECT_EQ(p->updates, 1);
}

TEST(Lifecycle, ParentDeactivationDisablesChildrenAndReactivationEnablesThemWithoutAnotherAwake) {
    TestWorld tw;
    Object& parent = tw.Create("Parent");
    Object& child = tw.Create("Child", &parent);
    Probe* p = child.AddComponent<Probe>();
    tw.Step();
    // Drops the calls from the first activation, so a second Awake or Start would show up in the
    // comparison.
    Probe::Calls().clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    tw.Step(2);
    EXPECT_EQ(p->updates, 1);
    parent.SetActive(true);
    tw.Step();
    std::vector<std::string> expected{"p.OnDisable", "p.OnEnable"};
    EXPECT_EQ(Probe::Calls(), expected);
    EXPECT_EQ(p->updates, 2);
}

TEST(Lifecycle, DisabledComponentGetsNoFrameOrStepCallbacks) {
    TestWorld tw;
    Object& o = tw.Create("O");
    Probe* p = o.AddComponent<Probe>();
    tw.Step();
    p->SetEnabled(false);
    tw.Step(5);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->fixedUpdates, 0) << "5 frames of 1/60 s make 4 steps of 0.02 s, none delivered while disabled";
    p->SetEnabled(true);
    tw.Step();
    EXPECT_EQ(p->updates, 2);
}

// The probe never had its Awake, so destroying it must not call OnDestroy either.
TEST(Lifecycle, ObjectNeverActiveGetsNoOnDestroy) {
    TestWorld tw;
    Probe::Calls().clear();
    Object& o = tw.Create("O");
    o.SetActive(false);
    o.AddComponent<Probe>();
    tw->Destroy(o);
    tw.Step();
    EXPECT_TRUE(Probe::Calls().empty());
}

// Frames of 0.02 s hold one step of 0.02 s or four of 0.005 s, which gives 10 and then 40 more. At
// a time scale of 0 frames and unscaled time go on while scaled time stands still: 1 + 30 frames,
// 30 * 0.02 = 0.6 s unscaled and 20 * 0.02 = 0.4 s scaled.
TEST(Time, FixedStepsFollowScaledTimeAndTheChangeableStep) {
    TestWorld tw;
    Object& o = tw.Create("O");
    Probe* p = o.AddComponent<Probe>();
    tw.Step(1, 0.0f); // run Start
    tw.Step(10, 0.02f);
    EXPECT_EQ(p->fixedUpdates, 10);
    tw->SetFixedDeltaTime(0.005f);
    tw.Step(10, 0.02f);
    EXPECT_EQ(p->fixedUpdates, 10 + 40);
    tw->SetTimeScale(0);
    tw.Step(10, 0.02f);
    EXPECT_EQ(p->fixedUpdates, 50) << "a time scale of 0 runs no physics steps";
    EXPECT_EQ(tw->Time().frameCount, 31);
    EXPECT_NEAR(tw->Time().unscaledTime, 0.6, 1e-6);
    EXPECT_NEAR(tw->Time().time, 0.4, 1e-6);
}

// The cap on physics steps per frame covers the same game time at any step: a fine step loses no time
// at ordinary frame rates, and a stall still runs no more than 0.16 s of physics.
struct StepCapCase {
    float step;
    float frameSeconds;
    int frames;
    int expectedSteps;
};
class FixedStepCap : public ::testing::TestWithParam<StepCapCase> {};

// The zero-length frame gets Start out of the way without adding time. A stall of 0.25 s would
// hold 12 steps of 0.02 s but runs 8, which is 0.16 s; at 0.005 s the same limit allows 32. The
// coarse 0.04 s step is not held to 0.16 s: its 6 whole steps all run.
TEST_P(FixedStepCap, RunsEveryStepUpToTheSameTimeAtAnyStep) {
    const StepCapCase c = GetParam();
    TestWorld tw;
    Probe* p = tw.Create("O").AddComponent<Probe>();
    tw.Step(1, 0.0f);
    tw->SetFixedDeltaTime(c.step);
    tw.Step(c.frames, c.frameSeconds);
    EXPECT_EQ(p->fixedUpdates, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(Time, FixedStepCap,
                         ::testing::Values(StepCapCase{0.005f, 1.0f / 30, 30, 200}, // 6-7 steps a frame
                                           StepCapCase{0.005f, 0.05f, 20, 200},     // 10 a frame: above 8
                                           StepCapCase{0.005f, 0.1f, 10, 200},      // 20 a frame
                                           StepCapCase{0.02f, 0.1f, 10, 50},        // the default step
                                           StepCapCase{0.02f, 0.25f, 1, 8},         // a stall at the default
                                           StepCapCase{0.005f, 0.25f, 1, 32},       // the same 0.16 s
                                           StepCapCase{0.04f, 0.25f, 1, 6}));       // a coarse step: all of it

// A refused value leaves the last good step in place rather than going back to the default: 0.2 s
// at 0.01 s makes 20 steps, where the default 0.02 s would make 10.
TEST(Time, ANonFiniteFixedStepIsIgnored) {
    TestWorld tw;
    Probe* p = tw.Create("O").AddComponent<Probe>();
    tw.Step(1, 0.0f);
    tw->SetFixedDeltaTime(0.01f);
    tw->SetFixedDeltaTime(std::numeric_limits<float>::quiet_NaN());
    tw->SetFixedDeltaTime(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(tw->Time().fixedDeltaTime, 0.01f);
    tw.Step(10, 0.02f);
    EXPECT_EQ(p->fixedUpdates, 20);
}

} // namespace
} // namespace eng::test

/*
 * Checks chore steps made of gesture phases such as swipes, turns and holds, each with its own
 * touch target. A press on the active target puts the step into the touch state, the following
 * frames add progress, and a phase that has reached its length hides its target and shows the next
 * one. After the last phase the step sends NEXT_STEP once, and when it closes a level with an
 * armature it first waits for the animation. Pointer input takes effect when the world is stepped,
 * so the tests alternate between the two. Hints, camera zoom and releases on tagged triggers
 * complete the set.
 */
#include <cmath>

#include "FrameworkTestKit.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/chores/framework/FingerTouchControl.h"
#include "game/chores/framework/HoldClickCtrl.h"
#include "game/chores/framework/Tips_Touch.h"

namespace fwtest {
namespace {

using eng::Vec2;
using State = ControlBase::State;

class Steps : public FrameworkTest {
protected:
    /// A step at the origin whose phases all use one big target (or the targets given).
    FingerTouchControl& MakeStep(std::vector<ControlPhaseData> phases, const std::string& name = "Step") {
        eng::Object& o = tw.Create(name);
        auto* step = o.AddComponent<FingerTouchControl>();
        step->StepName = name;
        for (auto& p : phases)
            if (!p.objTouchTarget) p.objTouchTarget = &Target();
        // The phases are filled in before the test's first Step(), because that is when the step
        // starts and shows the target of its first phase.
        step->phaseData = std::move(phases);
        return *step;
    }
    // Created on first use and shared by the phases without a target of their own. It starts
    // inactive since showing it is the step's job, and its 12 by 8 size keeps gestures around the
    // origin on it.
    eng::Object& Target() {
        if (!target) {
            target = &Box("Target", {0, 0}, {12, 8});
            target->SetActive(false);
        }
        return *target;
    }
    // A null target is allowed here: MakeStep replaces it with the shared one.
    static ControlPhaseData Phase(MoveType type, float length, eng::Object* on = nullptr) {
        ControlPhaseData p;
        p.moveType = type;
        p.moveLength = length;
        p.objTouchTarget = on;
        p.animationName = "Anim";
        return p;
    }
    eng::Object* target = nullptr;
};

// A swipe type with its unit direction, so that one test body can build the same path for all
// four.
struct SwipeCase {
    const char* name;
    MoveType type;
    Vec2 dir;
};
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class SwipeAfterRelease : public Steps, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeAfterRelease, CountsOnlyBeyondTheReleasePoint) {
    const SwipeCase& c = GetParam();
    FingerTouchControl& step = MakeStep({Phase(c.type, 100)});
    Step();
    const Vec2 R{0.5f, 0.25f};
    // For a right swipe this presses at x = -1.5 and glides to the release point at x = 0.5, a
    // gain of 2 units.
    Down(R - c.dir * 2);
    Step();
    Glide(R - c.dir * 2, R, 4);
    Up(R);
    Step();
    ASSERT_EQ(step.GetState(), State::idle);
    const float p0 = step.curMoveLength;
    EXPECT_NEAR(p0, 2.0f, 1e-3f) << "swipe progress survives the release";

    // Start again behind the release point: moving toward it adds nothing...
    Down(R - c.dir);
    Step();
    // Travels 0.75 in the right direction but ends 0.25 short of the old release point, so the
    // progress must not change.
    Move(R - c.dir * 0.25f);
    Step();
    EXPECT_NEAR(step.curMoveLength, p0, 1e-4f);
    // ...until the pointer is beyond it; then the frame's whole move counts.
    Move(R + c.dir * 0.5f);
    Step();
    // From 0.25 behind the release point to 0.5 beyond it is 0.75, and the part before the point
    // counts too. The next move adds another 0.5, which makes 1.25.
    EXPECT_NEAR(step.curMoveLength, p0 + 0.75f, 1e-3f);
    Move(R + c.dir);
    Step();
    EXPECT_NEAR(step.curMoveLength, p0 + 1.25f, 1e-3f);
    // A move back against the gesture adds nothing.
    Move(R);
    Step();
    EXPECT_NEAR(step.curMoveLength, p0 + 1.25f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Directions, SwipeAfterRelease,
                         ::testing::Values(SwipeCase{"left", MoveType::left, {-1, 0}},
                                           SwipeCase{"right", MoveType::right, {1, 0}}, SwipeCase{"up", MoveType::up, {0, 1}},
                                           SwipeCase{"down", MoveType::down, {0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Says whether a gesture type keeps its progress when the finger is lifted before the phase is
// complete.
struct ReleaseCase {
    const char* name;
    MoveType type;
    bool keeps;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ProgressOnRelease : public Steps, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ProgressOnRelease, HoldFallsBackToZeroSwipeKeepsIt) {
    const ReleaseCase& c = GetParam();
    FingerTouchControl& step = MakeStep({Phase(c.type, 100)});
    Step();
    Down({-1, 0});
    Step();
    Glide({-1, 0}, {1, 0}, 30);
    const float before = step.curMoveLength;
    // Makes sure there is real progress to lose; otherwise the check for zero after a hold would
    // pass without proving anything.
    ASSERT_GT(before, 0.4f);
    Up({1, 0});
    Step();
    EXPECT_EQ(step.GetState(), State::idle);
    // Not an exact match, which leaves room for progress gained in the release frame itself.
    if (c.keeps) EXPECT_GE(step.curMoveLength, before);
    else EXPECT_EQ(step.curMoveLength, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Gestures, ProgressOnRelease,
                         ::testing::Values(ReleaseCase{"hold", MoveType::holdClick, false},
                                           ReleaseCase{"swipe", MoveType::right, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class ZeroLength : public Steps, public ::testing::WithParamInterface<std::pair<MoveType, float>> {};

// The press frame just enters the touch state. The next frame compares progress with the length,
// and 0 already reaches a length of 0 or -1, so the phase ends without any movement.
TEST_P(ZeroLength, PhaseCompletesInTheFirstTouchedFrame) {
    const auto [type, length] = GetParam();
    FingerTouchControl& step = MakeStep({Phase(type, length)}, "Only");
    Step();
    ASSERT_TRUE(Target().ActiveSelf()) << "the first phase's target shows when the step starts";
    Down({0.3f, 0.2f});
    Step();
    ASSERT_EQ(step.GetState(), State::touch);
    EXPECT_TRUE(Sent("NEXT_STEP").empty());
    Step();
    const auto sent = Sent("NEXT_STEP");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].key, "Only");
    EXPECT_TRUE(sent[0].values.is_null());
    EXPECT_EQ(step.GetState(), State::wait);
    EXPECT_FALSE(Target().ActiveSelf());
    // Both messages must appear exactly once, which shows that finishing is not run again in a
    // later frame.
    EXPECT_EQ(LogCount("播放每个步骤的音效"), 1);
    EXPECT_EQ(LogCount("制作完毕"), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryGesture, ZeroLength,
                         ::testing::Values(std::pair{MoveType::left, 0.0f}, std::pair{MoveType::right, 0.0f},
                                           std::pair{MoveType::up, 0.0f}, std::pair{MoveType::down, 0.0f},
                                           std::pair{MoveType::rotateRight, 0.0f}, std::pair{MoveType::rotateLeft, 0.0f},
                                           std::pair{MoveType::holdClick, 0.0f}, std::pair{MoveType::right, -1.0f}));

TEST_F(Steps, LastPhaseCompletedAndReleasedInOneFrameLeavesAnIdleStepThatCannotStartAgain) {
    FingerTouchControl& step = MakeStep({Phase(MoveType::holdClick, 0)});
    Step();
    Down({0, 0});
    Step();
    // Lifted before the first touched frame has run, so completion and release fall into the same
    // step. The release comes out last and leaves the state at idle instead of wait, so it is the
    // hidden target that keeps the finished step from starting again.
    Up({0, 0});
    Step(); // the first touched frame completes the phase and sees the release
    EXPECT_EQ(step.GetState(), State::idle);
    EXPECT_FALSE(Target().ActiveSelf());
    tw.Tap(Screen({0, 0}));
    tw.Tap(Screen({0, 0}));
    EXPECT_EQ(Sent("NEXT_STEP").size(), 1u);
    EXPECT_EQ(LogCount("点中"), 1) << "a hidden target is never touched again";
}

TEST_F(Steps, PhasesRunInOrderEachWithItsOwnTarget) {
    eng::Object& a = Box("A", {-3, 0}, {2, 2});
    eng::Object& b = Box("B", {3, 0}, {2, 2});
    a.SetActive(false);
    b.SetActive(false);
    FingerTouchControl& step = MakeStep({Phase(MoveType::right, 1, &a), Phase(MoveType::up, 1, &b)});
    Step();
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    // A press on B, not yet shown, starts nothing.
    tw.Tap(Screen({3, 0}));
    EXPECT_EQ(step.GetState(), State::idle);
    Down({-3.5f, 0});
    Step();
    // Moves 1.5 units to the right where the phase asks for 1, so it completes during the glide
    // with the finger still down.
    Glide({-3.5f, 0}, {-2.0f, 0}, 3);
    EXPECT_EQ(step.PhaseIndex(), 1);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_EQ(step.GetState(), State::idle) << "the next phase waits for a new press";
    // Three units upwards with the old press still held would be enough for the second phase, had
    // the touch been carried over.
    Move({-2.0f, 3});
    Step(2);
    EXPECT_EQ(step.curMoveLength, 0.0f);
    Up({-2.0f, 3});
    Step();
    Down({3, -0.5f});
    Step();
    // A fresh press on B followed by 1.1 units upwards passes the second phase's length of 1.
    Glide({3, -0.5f}, {3, 0.6f}, 2);
    EXPECT_EQ(Sent("NEXT_STEP").size(), 1u);
    // Logged for the one change between two phases, and not again when the last one ends.
    EXPECT_EQ(LogCount("下一步"), 1);
}

// A path of pointer angles with the turn it should add; the first angle is the press and each
// further one is a frame.
struct TurnCase {
    const char* name;
    MoveType type;
    std::vector<float> degrees; // pointer angles around the step, radius 2
    float gained;               // radians
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class Turns : public Steps, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turns, CountTheirOwnDirectionOnOneSideOfTheCentre) {
    const TurnCase& c = GetParam();
    FingerTouchControl& step = MakeStep({Phase(c.type, 100)});
    Step();
    // Turns an angle in degrees into a point on a circle of radius 2 around the origin, where the
    // step stands.
    auto at = [](float deg) { return Vec2{2 * std::cos(deg * eng::kDeg2Rad), 2 * std::sin(deg * eng::kDeg2Rad)}; };
    Down(at(c.degrees[0]));
    Step();
    for (size_t i = 1; i < c.degrees.size(); ++i) {
        Move(at(c.degrees[i]));
        Step();
    }
    EXPECT_NEAR(step.curMoveLength, c.gained, 2e-3f);
}

constexpr float kRad30 = 30 * eng::kDeg2Rad;
// Each move of 30 degrees in the wanted direction adds 30 degrees in radians, so 150 down to 30
// gives four of them, about 2.09. Moves the other way add nothing. Going from 30 to -30 crosses
// the horizontal line through the centre and is dropped although it is clockwise, so that case
// keeps just the move from -30 to -60.
INSTANTIATE_TEST_SUITE_P(
    Directions, Turns,
    ::testing::Values(TurnCase{"RightClockwise", MoveType::rotateRight, {150, 120, 90, 60, 30}, 4 * kRad30},
                      TurnCase{"RightCounterClockwise", MoveType::rotateRight, {30, 60, 90, 120, 150}, 0},
                      TurnCase{"LeftCounterClockwise", MoveType::rotateLeft, {30, 60, 90, 120, 150}, 4 * kRad30},
                      TurnCase{"LeftClockwise", MoveType::rotateLeft, {150, 120, 90, 60, 30}, 0},
                      TurnCase{"RightLowerHalf", MoveType::rotateRight, {-30, -60, -90}, 2 * kRad30},
                      TurnCase{"RightCrossingTheLineAddsNothing", MoveType::rotateRight, {30, -30, -60}, kRad30},
                      TurnCase{"LeftCrossingTheLineAddsNothing", MoveType::rotateLeft, {150, -150, -120}, kRad30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Steps, AuthoredInAnotherStateTheStepNeverStarts) {
    MakeTipsTouch();
    FingerTouchControl& step = MakeStep({Phase(MoveType::right, 1)});
    // The scene may author the state; "wait" keeps the step from starting.
    eng::SerialContext ctx;
    // Sets the state through the registered field reader, the way scene data would, before the
    // step has started.
    eng::TypeOf<FingerTouchControl>().FindField("state")->read(static_cast<eng::Component*>(&step), "wait", ctx);
    step.TipsDelayTime = 0.1f;
    // Well past the hint delay of 0.1 s, so a hint would be showing by now if the step had
    // started.
    tw.StepSeconds(0.5f);
    EXPECT_EQ(step.GetState(), State::wait);
    EXPECT_FALSE(Target().ActiveSelf());
    EXPECT_FALSE(Tips_Touch::Instance()->IsShowing());
}

TEST_F(Steps, PressesWhileTimeIsFrozenOrOnAnotherColliderStartNothing) {
    FingerTouchControl& step = MakeStep({Phase(MoveType::holdClick, 5)});
    // Overlaps the target but sits at z = -1, nearer to the camera, so the ray meets it first.
    Box("InFront", {2, 0}, {2, 2}).GetTransform().SetPosition({2, 0, -1});
    Step();
    W().SetTimeScale(0);
    // The same spot starts a touch at the end of the test, so here it is the frozen time alone
    // that blocks the press.
    tw.Tap(Screen({-2, 0}));
    EXPECT_EQ(step.GetState(), State::idle);
    W().SetTimeScale(1);
    tw.Tap(Screen({2, 0}));
    EXPECT_EQ(step.GetState(), State::idle) << "the ray reports the nearer collider, not the target";
    Down({-2, 0});
    Step();
    EXPECT_EQ(step.GetState(), State::touch);
}

TEST_F(Steps, TheFirstHintGoesToThePhaseCurrentWhenItsDelayEnds) {
    MakeTipsTouch();
    eng::Object& a = Box("A", {-3, 0}, {2, 2});
    eng::Object& b = Box("B", {3, 2}, {2, 2});
    // The first phase has length 0 and is finished by a single tap, long before the first hint is
    // due after 1 s. The hint must then point at B and not at the hidden A.
    FingerTouchControl& step = MakeStep({Phase(MoveType::right, 0, &a), Phase(MoveType::up, 5, &b)});
    step.TipsDelayTime = 1.0f;
    step.ArrowColor = eng::Color::Hex(0xFF6B5E);
    Step();
    tw.Tap(Screen({-3, 0}));
    tw.Step();
    // The later phase's hint comes at once; the first hint, when due, goes to the current phase.
    tw.StepSeconds(1.1f);
    Tips_Touch* tips = Tips_Touch::Instance();
    ASSERT_TRUE(tips->IsShowing());
    EXPECT_NEAR(tips->GetTransform().Position().x, 3, 1e-4f);
    EXPECT_NEAR(tips->GetTransform().Position().y, 2, 1e-4f);
    // The colour comes from the step, so the shared hint object has to be tinted again for the
    // step that uses it.
    EXPECT_EQ(tips->Picture()->color, step.ArrowColor);
    EXPECT_NEAR(tips->GetTransform().Euler().z, 180, 1e-3f) << "an up swipe turns the arrow over";
}

TEST_F(Steps, AStepFinishedBeforeItsFirstHintShowsNone) {
    MakeTipsTouch();
    FingerTouchControl& step = MakeStep({Phase(MoveType::right, 0)});
    step.TipsDelayTime = 1.0f;
    step.IsCloseTips = true;
    Step();
    tw.Tap(Screen({0, 0}));
    ASSERT_EQ(Sent("NEXT_STEP").size(), 1u);
    // Goes past the 1 s delay, so the hint's moment comes after the step has finished and has to
    // be ignored.
    tw.StepSeconds(1.2f);
    EXPECT_FALSE(Tips_Touch::Instance()->IsShowing());
}

// Two half-second animations on one bone: "Default" turns it by 90 degrees, and "Done" has a
// duration but no keys. The data is parsed once and shared, since it is const.
std::shared_ptr<const eng::ArmatureData> TwoAnimations() {
    static auto data = eng::ArmatureData::FromJson(nlohmann::json::parse(R"({
        "bones": [{"name": "root"}],
        "animations": [
          {"name": "Default", "duration": 0.5,
           "bones": {"root": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}}},
          {"name": "Done", "duration": 0.5}
        ]})"),
                                                   "StepTest");
    return data;
}

TEST_F(Steps, LevelFinishedStepIsAnnouncedWhenItsArmatureCompletes) {
    eng::Object& puppet = tw.Create("Puppet");
    auto* armature = puppet.AddComponent<eng::Armature>();
    armature->SetArmatureData(TwoAnimations());
    FingerTouchControl& step = MakeStep({Phase(MoveType::right, 0)});
    step.bone = armature;
    step.IsLevelFinished = true;
    step.FinishedAnim = "Done";
    step.destroyOnFinished = true;
    // Watches the step's object without keeping it alive, so its destruction can be checked after
    // the step pointer is no longer usable.
    eng::Ref<eng::Object> stepObject(&step.GetObject());
    Step();
    tw.Tap(Screen({0, 0}));
    EXPECT_TRUE(Sent("NEXT_STEP").empty()) << "the closing sequence waits for the default animation";
    EXPECT_TRUE(stepObject) << "the step stays until it has been announced";
    // "Default" lasts 0.5 s, so after 0.6 s it has completed, the step has been announced and
    // "Done" has been started.
    tw.StepSeconds(0.6f);
    ASSERT_EQ(Sent("NEXT_STEP").size(), 1u);
    EXPECT_EQ(armature->LastAnimationName(), "Done");
    EXPECT_EQ(LogCount("LevelFinished"), 1);
    // The object goes away in the frame after the announcement, hence one more step before the
    // check.
    tw.Step();
    EXPECT_FALSE(stepObject);
    // Covers the half second of "Done" as well: its completion must not send NEXT_STEP a second
    // time.
    tw.StepSeconds(1.0f);
    EXPECT_EQ(Sent("NEXT_STEP").size(), 1u);
}

TEST_F(Steps, LevelFinishedStepWithoutArmatureIsAnnouncedAtOnce) {
    FingerTouchControl& step = MakeStep({Phase(MoveType::right, 0)});
    step.IsLevelFinished = true;
    Step();
    tw.Tap(Screen({0, 0}));
    // Without an armature there is no animation to wait for, so the message is out as soon as the
    // tap completes the phase.
    EXPECT_EQ(Sent("NEXT_STEP").size(), 1u);
}

TEST_F(Steps, WhileIdleTheStepGlidesToTheOriginAndTurnsAreMeasuredThere) {
    FingerTouchControl& step = MakeStep({Phase(MoveType::rotateRight, 100)});
    step.GetTransform().SetPosition({3, 0, 0.5f});
    Step();
    // The step glides at 30 units a second, so one frame takes 30 * kFrame off x. The z offset is
    // not eased but goes to 0 at once.
    EXPECT_NEAR(step.GetTransform().Position().x, 3 - 30 * eng::test::TestWorld::kFrame, 1e-4f);
    EXPECT_EQ(step.GetTransform().Position().z, 0);
    Step(10);
    // An exact comparison: the glide has to stop on the origin and not swing around it.
    EXPECT_EQ(step.GetTransform().Position().XY(), (Vec2{0, 0}));
}

TEST_F(Steps, HoldZoomClosesTheCameraInAndEasesBack) {
    FingerTouchControl& step = MakeStep({Phase(MoveType::holdClick, 10)});
    auto* zoom = camera->GetObject().AddComponent<HoldClickCtrl>();
    zoom->_fingerTouch = &step;
    Step();
    Down({0, 0});
    tw.StepSeconds(2.0f);
    // Two seconds of holding must bring the size down by more than 1.5 from 5.3; after the release
    // the same time is enough to ease all the way back.
    EXPECT_LT(Cam().orthographicSize, 5.3f - 1.5f);
    Up({0, 0});
    tw.StepSeconds(2.0f);
    EXPECT_NEAR(Cam().orthographicSize, 5.3f, 1e-3f);
}

TEST_F(Steps, ALongHoldStopsZoomingBeforeTheViewFlips) {
    FingerTouchControl& step = MakeStep({Phase(MoveType::holdClick, 10)});
    auto* zoom = camera->GetObject().AddComponent<HoldClickCtrl>();
    zoom->_fingerTouch = &step;
    Step();
    Down({0, 0});
    tw.StepSeconds(8.0f);
    // An orthographic size below zero would turn the picture over, so zooming ends at kMinSize.
    // The second check shows that the hold got that far and did not just zoom slowly.
    EXPECT_GE(Cam().orthographicSize, HoldClickCtrl::kMinSize - 1e-3f);
    EXPECT_NEAR(Cam().orthographicSize, HoldClickCtrl::kMinSize, 0.05f);
    Up({0, 0});
}

// A touchable object that records how its releases end.
class RecordingControl : public ControlBase {
    ENG_COMPONENT(RecordingControl)
    std::vector<std::string> releases;
    // Records first and then lets the base class end the touch as usual.
    void TouchUp() override {
        releases.push_back("up");
        ControlBase::TouchUp();
    }
    // Does not go through the base class, so it calls Idle() itself; without that the control
    // would not be ready for the next drag. objHit already names the trigger when this runs.
    void TouchUpOnHit() override {
        releases.push_back("hit:" + objHit->Name());
        Idle();
    }
};
ENG_REGISTER_DERIVED(RecordingControl, ControlBase);

TEST_F(Steps, ADraggedControlTellsWhetherItWasReleasedOnATaggedTrigger) {
    eng::Object& o = Box("Toy", {0, 0}, {1, 1});
    auto* rb = o.AddComponent<eng::Rigidbody2D>();
    // Kinematic, so that gravity does not move the toy away from the spot where each drag picks it
    // up.
    rb->bodyType = eng::BodyType::Kinematic;
    auto* ctl = o.AddComponent<RecordingControl>();
    ctl->objTouch = &o;
    ctl->hitTag = "Bin";
    ctl->Idle();
    Box("Bin", {0, 3}, {1, 1}, true).SetTag("Bin");
    // A trigger like the bin but without the tag, so a release on it has to count as a plain one.
    Box("Shelf", {0, -3}, {1, 1}, true);
    auto dragTo = [&](Vec2 to) {
        Down({0.2f, 0});
        Step();
        Glide({0.2f, 0}, to, 5);
        Up(to);
        Step();
        // Puts the toy back at the start, and the two steps let its contact with the trigger end
        // before the next drag begins.
        o.GetTransform().SetPosition({0, 0, 0});
        Step(2);
    };
    dragTo({0.2f, 3});
    dragTo({0.2f, -3});
    EXPECT_EQ(ctl->releases, (std::vector<std::string>{"hit:Bin", "up"}));
}

} // namespace
} // namespace fwtest

/*
 * Checks sequences, which are coroutines run by a component, along with calls delayed by name and
 * the random generator. Runner supplies small sequences that leave marks in trace or ticks, and
 * the tests step a TestWorld and compare the marks. Waits and delays count scaled time, and a
 * sequence ends with its component's object. Times are picked a few frames to either side of a
 * deadline, so rounding of the frame time does not matter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Probe.h"
#include "engine/core/Random.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

class Runner : public Component {
    ENG_COMPONENT(Runner)
    std::vector<std::string> trace;
    // Counted by both Forever and Tick, so a test should use one of them at a time.
    int ticks = 0;

    Sequence WaitOneSecond() {
        trace.push_back("begin");
        co_await Wait{1.0f};
        trace.push_back("after 1s");
    }
    Sequence Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Sequence Child() {
        co_await Wait{0.5f};
        trace.push_back("child done");
    }
    Sequence Parent() {
        // The parent stays suspended until the child sequence has run to its end.
        co_await Child();
        trace.push_back("parent resumed");
    }
    Sequence SelfStop() {
        trace.push_back("stopping");
        // Called from inside the running sequence, whose code goes on to the next co_await; what
        // follows that wait does not run.
        StopAllSequences();
        co_await NextFrame{};
        trace.push_back("never");
    }
    // Waits on a condition that owns heap state, the case a compiler may get wrong when the sequence
    // is stopped while it waits.
    Sequence WaitOnShared(std::shared_ptr<int> flag) {
        // The lambda holds its own copy of the pointer, so the suspended sequence owns heap state
        // that must be released when it is stopped.
        co_await WaitUntil{[flag] { return *flag != 0; }};
        trace.push_back("flag set");
    }
    void Tick() { ++ticks; }
    static void Reflect(TypeBuilder<Runner>& b) { b.Op("Tick", &Runner::Tick); }
};
ENG_REGISTER(Runner);

TEST(Sequence, ScaledWaitDoesNotAdvanceWhileTimeScaleIsZero) {
    TestWorld tw;
    Runner* r = tw.Create("R").AddComponent<Runner>();
    r->StartSequence(r->WaitOneSecond());
    EXPECT_EQ(r->trace, std::vector<std::string>{"begin"}) << "runs to its first wait at once";
    tw->SetTimeScale(0);
    // Were these 3 s counted, the 1 s wait would be over before the checks below.
    tw.StepSeconds(3);
    EXPECT_EQ(r->trace.size(), 1u);
    tw->SetTimeScale(1);
    tw.StepSeconds(0.9f);
    EXPECT_EQ(r->trace.size(), 1u);
    tw.StepSeconds(0.15f);
    EXPECT_EQ(r->trace.back(), "after 1s");
}

TEST(Sequence, StopOneOrAllAndEndWithDeactivationOrDestroy) {
    TestWorld tw;
    Object& o = tw.Create("R");
    Runner* r = o.AddComponent<Runner>();
    SequenceHandle a = r->StartSequence(r->Forever());
    SequenceHandle b = r->StartSequence(r->Forever());
    tw.Step();
    // Each sequence ticks once when started and once in the step: 2 x 2 = 4. With one stopped, the
    // next step adds just 1.
    EXPECT_EQ(r->ticks, 4);
    r->StopSequence(a);
    EXPECT_FALSE(a.Running());
    tw.Step();
    EXPECT_EQ(r->ticks, 5);
    o.SetActive(false);
    EXPECT_FALSE(b.Running());
    o.SetActive(true);
    SequenceHandle c = r->StartSequence(r->Forever());
    tw->Destroy(o);
    tw.Step();
    EXPECT_FALSE(c.Running());
}

TEST(Sequence, StoppingASequenceThatWaitsOnAConditionReleasesItOnce) {
    TestWorld tw;
    Object& o = tw.Create("R");
    Runner* r = o.AddComponent<Runner>();
    auto flag = std::make_shared<int>(0);
    SequenceHandle h = r->StartSequence(r->WaitOnShared(flag));
    tw.Step(3);
    EXPECT_GE(flag.use_count(), 3) << "held by the test, the sequence's argument and the condition";
    o.SetActive(false);
    EXPECT_FALSE(h.Running());
    // Only the test's own pointer is left: a leaked sequence would keep the count higher, a double
    // release would push it lower.
    EXPECT_EQ(flag.use_count(), 1);
    *flag = 1;
    // The flag is now set and the object active again, so a sequence that had merely been paused
    // would add to the trace.
    o.SetActive(true);
    tw.Step(2);
    EXPECT_TRUE(r->trace.empty());
}

TEST(Sequence, AwaitingAChildSequenceResumesAfterItAndSelfStopEndsAtTheNextWait) {
    TestWorld tw;
    Runner* r = tw.Create("R").AddComponent<Runner>();
    SequenceHandle h = r->StartSequence(r->Parent());
    tw.StepSeconds(0.45f);
    EXPECT_TRUE(r->trace.empty());
    // Brings the time to 0.55 s, past the child's 0.5 s; the two extra frames leave room for the
    // parent to resume.
    tw.StepSeconds(0.1f);
    tw.Step(2);
    std::vector<std::string> expected{"child done", "parent resumed"};
    EXPECT_EQ(r->trace, expected);
    EXPECT_FALSE(h.Running());

    r->trace.clear();
    SequenceHandle s = r->StartSequence(r->SelfStop());
    tw.Step(3);
    EXPECT_EQ(r->trace, std::vector<std::string>{"stopping"});
    EXPECT_FALSE(s.Running());
}

TEST(Invoke, DelayedAndRepeatingCallsByNameRunOnScaledTime) {
    TestWorld tw;
    Runner* r = tw.Create("R").AddComponent<Runner>();
    r->Invoke("Tick", 0.5f);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    tw.StepSeconds(0.4f);
    EXPECT_EQ(r->ticks, 0);
    tw.StepSeconds(0.2f);
    EXPECT_EQ(r->ticks, 1);
    EXPECT_FALSE(r->IsInvoking("Tick"));

    r->InvokeRepeating("Tick", 0.1f, 0.25f);
    tw.StepSeconds(1.0f); // at 0.1, 0.35, 0.6, 0.85
    // One call from the earlier Invoke plus four repeats. The next repeat would be due at 1.1 s,
    // but the cancel comes first.
    EXPECT_EQ(r->ticks, 5);
    r->CancelInvoke("Tick");
    tw.StepSeconds(1.0f);
    EXPECT_EQ(r->ticks, 5);

    // An unknown name is not queued, so nothing is pending even before the delay has passed.
    r->Invoke("NoSuchOperation", 0.1f);
    EXPECT_FALSE(r->IsInvoking("NoSuchOperation"));
}

TEST(Invoke, PendingCallOfADestroyedObjectNeverRuns) {
    TestWorld tw;
    Object& o = tw.Create("R");
    Runner* r = o.AddComponent<Runner>();
    Ref<Runner> rr(r);
    r->Invoke("Tick", 0.2f);
    tw->Destroy(o);
    // The object goes at the end of the first frame, well before the call is due at 0.2 s.
    tw.StepSeconds(0.5f);
    EXPECT_FALSE(rr);
}

TEST(Random, IntegerRangesIncludeBothEndsAndSeedsRepeat) {
    Random a(42), b(42);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.IntInclusive(1, 3);
        EXPECT_EQ(v, b.IntInclusive(1, 3));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        sawLo |= v == 1;
        sawHi |= v == 3;
        float f = a.Float(-1.0f, 1.0f);
        // Drawn only to keep b in step with a; without it the two streams would part after the
        // first pass.
        b.Float(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
    // A range of a single value is valid and gives that value.
    EXPECT_EQ(a.IntInclusive(5, 5), 5);
    Random c(7);
    EXPECT_NE(Random(42).Next(), c.Next());
}

} // namespace
} // namespace eng::test

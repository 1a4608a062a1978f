/*
 * Checks easing formulas and the life of a tween from creation to completion, kill or loss of its
 * target. Tweens are made through the Tweens functions, advance when the world steps, and write to
 * a variable or an object's properties; the returned handle is then asked for its state. The
 * default frame is 1/60 s, while some tests pass larger steps to land on exact points of a curve.
 * Many runs take a frame more than the duration, so that rounding in the summed frame times cannot
 * leave a tween just short of its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/Easing.h"
#include "engine/anim/TweenSystem.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace eng {
namespace {

using test::TestWorld;

// Expected results at a quarter, half and three quarters of the way. The Back curves leave the
// range 0 to 1 on purpose.
struct EaseCase {
    Ease ease;
    float at25, at50, at75;
};

// Reference values of the standard formulas (overshoot 1.70158), worked out independently.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InOutBack, -0.099682f, 0.5f, 1.099682f},
    {Ease::OutBounce, 0.472656f, 0.765625f, 0.972656f},
};

// For example, OutBack at 0.5 is 1 + 2.70158 * (-0.125) + 1.70158 * 0.25 = 1.087697. The ends must
// be 0 and 1 for these curves, and a name must lead back to its own ease.
TEST(Easing, MatchesFormulaAtQuarters) {
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.at25, 1e-5);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.at50, 1e-5);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.75f), c.at75, 1e-5);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-6);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-6);
        EXPECT_EQ(Easing::FromName(Easing::Name(c.ease)), c.ease);
    }
}

// Restart has to count the delay again and read the start value afresh through the getter, not
// return to the first start. Two values run side by side to show it, one driven by a restarted
// tween and one by new tweens.
TEST(Tween, RestartDoesWhatANewTweenMadeInItsPlaceWould) {
    TestWorld tw;
    float restarted = 0, fresh = 0;
    int completions = 0;
    Tween kept = Tweens::To(
                     tw.world(), [&] { return restarted; }, [&](float v) { restarted = v; }, 10.0f, 0.4f)
                     .SetDelay(0.1f)
                     .OnComplete([&] { ++completions; });
    Tween replaced;
    tw.Step(1, 0.1f);
    tw.Step(1, 0.1f);
    // The 0.2 s so far cover the 0.1 s delay and part of the move, so both values set out from the
    // same point on the way.
    fresh = restarted;
    // From here on, each frame the kept tween is restarted, and on the other value the tween is replaced
    // by a new one with the same settings.
    for (int frame = 0; frame < 6; ++frame) {
        kept.Restart();
        // In the first round this handle is still empty, and Kill must accept that.
        replaced.Kill();
        replaced = Tweens::To(
                       tw.world(), [&] { return fresh; }, [&](float v) { fresh = v; }, 10.0f, 0.4f)
                       .SetDelay(0.1f);
        // 0.1 s goes to the delay and 0.05 s to the move, so both values advance in each round
        // while neither tween finishes.
        tw.Step(1, 0.15f);
        EXPECT_FLOAT_EQ(restarted, fresh) << frame;
    }
    EXPECT_EQ(completions, 0) << "restarted every frame, it never reaches its end";
    tw.StepSeconds(0.6f);
    EXPECT_EQ(completions, 1) << "the callback stays with the tween";
    EXPECT_FLOAT_EQ(restarted, 10.0f);
    kept.Restart();
    EXPECT_FALSE(kept.IsActive()) << "a finished tween stays finished";
}

TEST(Tween, EasedValueFollowsTheCurveOverTime) {
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        TestWorld tw;
        float value = 0;
        Tweens::To(
            tw.world(), [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
            .SetEase(c.ease);
        tw.Step(1, 0.25f);
        // The eased share is not clamped: OutBack passes the target, with 10.877 at half time,
        // before it settles on 10.
        EXPECT_NEAR(value, 10 * c.at25, 1e-4);
        tw.Step(1, 0.25f);
        EXPECT_NEAR(value, 10 * c.at50, 1e-4);
        tw.Step(1, 0.25f);
        EXPECT_NEAR(value, 10 * c.at75, 1e-4);
        tw.Step(1, 0.25f);
        EXPECT_FLOAT_EQ(value, 10.0f);
    }
}

// A paused world still steps, but its scaled time stands still, so the tween stays active with
// nothing elapsed. It then goes on from there: 30 frames give half of the 4 units.
TEST(Tween, DoesNotAdvanceWhileTimeScaleIsZero) {
    TestWorld tw;
    Object& o = tw.Create("mover");
    Tween t = Tweens::DOMoveX(o.GetTransform(), 4, 1.0f).SetEase(Ease::Linear);
    tw->SetTimeScale(0);
    tw.Step(120);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 0.0f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.0f);
    EXPECT_TRUE(t.IsActive());
    tw->SetTimeScale(1);
    tw.Step(30);
    EXPECT_NEAR(o.GetTransform().Position().x, 2.0f, 1e-3);
    tw.Step(31);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 4.0f);
}

// SetUpdate(true) puts the tween on unscaled time. The 0.5 s take 30 frames even though the time
// scale is 0.
TEST(Tween, UnscaledTweenMovesDuringPause) {
    TestWorld tw;
    Object& o = tw.Create("panel");
    Tween t = Tweens::DOScale(o.GetTransform(), 2.0f, 0.5f).SetUpdate(true);
    tw->SetTimeScale(0);
    tw.Step(31);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 2.0f);
}

TEST(Tween, TimeScaleSlowsScaledTweens) {
    TestWorld tw;
    Object& o = tw.Create("mover");
    Tweens::DOLocalMoveY(o.GetTransform(), 1, 1.0f).SetEase(Ease::Linear);
    tw->SetTimeScale(0.5f);
    tw.Step(60);
    EXPECT_NEAR(o.GetTransform().LocalPosition().y, 0.5f, 1e-3);
}

// One cycle goes out in 60 frames and the next comes back in 60, so frame 120 is at the start
// again. No ease is set here, so the points on the way are checked by loose bounds.
TEST(Tween, EndlessYoyoComesBackToStartAfterTwoDurations) {
    TestWorld tw;
    Object& o = tw.Create("bob");
    o.GetTransform().SetLocalPosition({1, 1, 0});
    Tween t = Tweens::DOLocalMove(o.GetTransform(), {3, 5, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    tw.Step(30);
    EXPECT_GT(o.GetTransform().LocalPosition().y, 1.5f);
    tw.Step(30);
    EXPECT_NEAR(o.GetTransform().LocalPosition().y, 5.0f, 1e-3);
    tw.Step(30);
    EXPECT_GT(o.GetTransform().LocalPosition().y, 1.5f);
    EXPECT_LT(o.GetTransform().LocalPosition().y, 4.5f);
    tw.Step(30);
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, 1.0f, 1e-3);
    EXPECT_NEAR(o.GetTransform().LocalPosition().y, 1.0f, 1e-3);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
}

// Three cycles of 0.5 s end at frame 90. Frame 89 must not have completed, and the end of a single
// cycle must not run the callback.
TEST(Tween, RestartLoopsCompleteOnceAfterAllCycles) {
    TestWorld tw;
    Object& o = tw.Create("pulse");
    int completions = 0;
    Tween t =
        Tweens::DOLocalMoveX(o.GetTransform(), 1, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnComplete([&] {
            ++completions;
        });
    tw.Step(45); // 0.75 s: half way through the second cycle
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, 0.5f, 1e-3);
    tw.Step(44);
    EXPECT_EQ(completions, 0);
    tw.Step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 1.0f);
    tw.Step(60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

// A plain Kill is not a completion: the handle reports neither active nor complete, and the value
// stays where the last frame put it.
TEST(Tween, KillWithoutCompletingLeavesTheValueWhereItWas) {
    TestWorld tw;
    Object& o = tw.Create("mover");
    bool completed = false;
    Tween t = Tweens::DOMoveX(o.GetTransform(), 10, 1.0f).OnComplete([&] { completed = true; });
    tw.Step(20);
    const float mid = o.GetTransform().Position().x;
    ASSERT_GT(mid, 0.5f);
    ASSERT_LT(mid, 9.5f);
    t.Kill();
    tw.Step(120);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, mid);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
    // A callback attached to a killed tween never runs.
    t.OnComplete([&] { completed = true; });
    EXPECT_FALSE(completed);
}

TEST(Tween, KillCompletingJumpsToTheEndAndRunsCallbacks) {
    TestWorld tw;
    Object& o = tw.Create("mover");
    int completions = 0;
    // Two yoyo cycles end back at the start.
    Tween yoyo = Tweens::DOLocalMoveX(o.GetTransform(), 10, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    tw.Step(20);
    // Completing jumps to the end of the last cycle, not of the current one: with two yoyo cycles
    // that is 0, not 10. A second Kill(true) must not run the callback again.
    yoyo.Kill(true);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(yoyo.IsComplete());
    yoyo.Kill(true);
    EXPECT_EQ(completions, 1);

    // Still in its delay: completing reads the start and lands on the end.
    Tween delayed = Tweens::DOLocalMoveY(o.GetTransform(), 3, 1.0f).SetDelay(5).OnComplete([&] { ++completions; });
    tw.Step(1);
    delayed.Kill(true);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().y, 3.0f);
    EXPECT_EQ(completions, 2);
}

// The handle remembers that its tween completed, so a late callback is called inside OnComplete
// itself, and later frames must not repeat it.
TEST(Tween, CallbackAttachedAfterTheEndRunsAtOnce) {
    TestWorld tw;
    Object& o = tw.Create("item");
    Tween t = Tweens::DOScale(o.GetTransform(), 0.5f, 0.1f);
    tw.Step(10);
    ASSERT_TRUE(t.IsComplete());
    int calls = 0;
    t.OnComplete([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    tw.Step(5);
    EXPECT_EQ(calls, 1);
}

// Losing the target counts as neither completion nor error. The count of 0 shows that the tweens
// have left the system rather than idling in it.
TEST(Tween, DestroyedTargetDiesQuietly) {
    TestWorld tw;
    Object& o = tw.Create("doomed");
    bool completed = false;
    Tween t = Tweens::DOMove(o.GetTransform(), {5, 5, 0}, 1.0f).OnComplete([&] { completed = true; });
    Tween punch = Tweens::DOPunchScale(o.GetTransform(), {0.3f, 0.3f, 0}, 0.5f);
    tw.Step(10);
    tw->Destroy(o);
    tw.Step(120);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(tw->Sys<TweenSystem>().ActiveCount(), 0u);
    // Operations on the dead handle are harmless.
    t.Kill(true);
    t.SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    EXPECT_FALSE(completed);
}

// Here the object lives on and its camera alone goes, so the tween has to follow the life of the
// component it writes to.
TEST(Tween, DestroyedComponentTargetDiesQuietly) {
    TestWorld tw;
    Object& o = tw.Create("camera");
    auto* cam = o.AddComponent<Camera>();
    Tween t = Tweens::DOOrthoSize(*cam, 8, 1.0f);
    tw.Step(10);
    tw->Destroy(*cam);
    tw.Step(10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
}

// The delay is 30 frames. After 15 the tween is active but not playing; 45 more use up the delay
// and half of the move, from the new start 1 to 2, giving 1.5. Elapsed leaves the delay out.
TEST(Tween, DelayHoldsTheStartUntilItEnds) {
    TestWorld tw;
    Object& o = tw.Create("late");
    Tween t = Tweens::DOLocalMoveX(o.GetTransform(), 2, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    tw.Step(15);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    // Moved during the delay: the tween starts from here.
    o.GetTransform().SetLocalPosition({1, 0, 0});
    tw.Step(15 + 30);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, 1.5f, 1e-3);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-3);
}

TEST(Tween, KillAllReachesEveryTweenOfOneTargetOnly) {
    TestWorld tw;
    Object& a = tw.Create("a");
    Object& b = tw.Create("b");
    Tween a1 = Tweens::DOMoveX(a.GetTransform(), 1, 1.0f);
    Tween a2 = Tweens::DOScale(a.GetTransform(), 2.0f, 1.0f);
    float volume = 1;
    // A tween on a plain variable has no object of its own. SetTarget ties it to one, so that
    // KillAll counts it with the two transform tweens.
    Tween a3 = Tweens::To(
                   tw.world(), [&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f)
                   .SetTarget(a);
    Tween b1 = Tweens::DOMoveX(b.GetTransform(), 1, 1.0f);
    tw.Step(10);
    EXPECT_EQ(Tweens::KillAll(a), 3);
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(a2.IsActive());
    EXPECT_FALSE(a3.IsActive());
    EXPECT_TRUE(b1.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
}

// From 350 to 10 the short way is 20 degrees up, and the stored angle is not wrapped, so half way
// reads 360 and not 0. FastBeyond360 takes the number as given; the short way from 0 to 360 would
// be no turn.
TEST(Tween, RotateTakesTheShortWayUnlessAskedForTurns) {
    TestWorld tw;
    Object& a = tw.Create("a");
    Object& b = tw.Create("b");
    a.GetTransform().SetLocalEuler({0, 0, 350});
    b.GetTransform().SetLocalEuler({0, 0, 0});
    Tweens::DOLocalRotate(a.GetTransform(), 10.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::DOLocalRotate(b.GetTransform(), 360.0f, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    tw.Step(30);
    EXPECT_NEAR(a.GetTransform().LocalEuler().z, 360.0f, 1e-2); // 350 -> 370, not back through 180
    EXPECT_NEAR(b.GetTransform().LocalEuler().z, 180.0f, 1e-2);
}

// The range is gathered over 59 of the 60 frames, while the punch still runs. With elasticity 1 it
// must swing well past the start on both sides, then land on it exactly.
TEST(Tween, PunchSwingsBothWaysAndReturnsToStart) {
    TestWorld tw;
    Object& o = tw.Create("bell");
    o.GetTransform().SetLocalPosition({2, 0, 0});
    Tween t = Tweens::DOPunchPosition(o.GetTransform(), {1, 0, 0}, 1.0f, 4, 1.0f);
    float lo = 2, hi = 2;
    for (int i = 0; i < 59; ++i) {
        tw.Step();
        lo = std::min(lo, o.GetTransform().LocalPosition().x);
        hi = std::max(hi, o.GetTransform().LocalPosition().x);
    }
    EXPECT_GT(hi, 2.6f);
    EXPECT_LT(lo, 1.6f);
    tw.Step(2);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 2.0f);

    // Elasticity 0: never past the start on the way back.
    Tweens::DOPunchPosition(o.GetTransform(), {1, 0, 0}, 1.0f, 4, 0.0f);
    for (int i = 0; i < 61; ++i) {
        tw.Step();
        EXPECT_GE(o.GetTransform().LocalPosition().x, 2.0f - 1e-5f);
    }
}

TEST(Tween, ShakeWobblesAndEndsAtTheStartScale) {
    TestWorld tw;
    Object& o = tw.Create("jelly");
    Tween t = Tweens::DOShakeScale(o.GetTransform(), 0.5f, 0.3f);
    float maxOff = 0;
    for (int i = 0; i < 29; ++i) {
        tw.Step();
        const Vec3 s = o.GetTransform().LocalScale();
        maxOff = std::max({maxOff, std::abs(s.x - 1), std::abs(s.y - 1)});
        EXPECT_LE(std::abs(s.x - 1), 0.3f + 1e-4f);
    }
    EXPECT_GT(maxOff, 0.1f);
    tw.Step(2);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(o.GetTransform().LocalScale(), Vec3::One());
}

// The randomness comes from the seed of the world, so two fresh worlds with one seed give equal
// scales after 7 frames, in the middle of the shake.
TEST(Tween, ShakeIsRepeatableForASeed) {
    auto run = [](uint64_t seed) {
        TestWorld tw(WorldConfig{.seed = seed});
        Object& o = tw.Create("jelly");
        Tweens::DOShakeScale(o.GetTransform(), 0.5f, 0.3f);
        tw.Step(7);
        return o.GetTransform().LocalScale();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

// The new tween is created while the system is still updating the one that ended. It must survive
// that update and then run its own 0.1 s, 6 frames.
TEST(Tween, CompletionCallbackMayStartAnotherTween) {
    TestWorld tw;
    Object& o = tw.Create("chain");
    Tween second;
    Tweens::DOLocalMoveX(o.GetTransform(), 1, 0.1f).OnComplete([&] { second = Tweens::DOLocalMoveX(o.GetTransform(), 0, 0.1f); });
    tw.Step(7);
    ASSERT_TRUE(second.IsActive());
    tw.Step(7);
    EXPECT_TRUE(second.IsComplete());
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 0.0f);
}

// Fades can be given a component or an object, whose coloured component is then looked up; both
// SpriteRenderer and Armature will do. DOFade changes alpha alone, from 1 to 0.2 giving 0.6 half
// way.
TEST(Tween, FadesSpritesAndAnythingWithAColour) {
    TestWorld tw;
    Object& a = tw.Create("sprite");
    auto* sprite = a.AddComponent<SpriteRenderer>();
    sprite->color = Color::Hex(0xFF6B5E);
    Tweens::DOFade(*sprite, 0.0f, 1.0f).SetEase(Ease::Linear);
    Object& b = tw.Create("figure");
    auto* figure = b.AddComponent<Armature>();
    Tweens::DOFade(b, 0.2f, 1.0f).SetEase(Ease::Linear);
    Object& c = tw.Create("tinted");
    auto* tinted = c.AddComponent<SpriteRenderer>();
    Tweens::DOColor(c, Color::Hex(0x4FA8EE), 1.0f).SetEase(Ease::Linear);
    tw.Step(30);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3);
    EXPECT_NEAR(sprite->color.r, 1.0f, 1e-6); // rgb kept
    EXPECT_NEAR(figure->color.a, 0.6f, 1e-3);
    EXPECT_NEAR(tinted->color.b, (1.0f + 0xEE / 255.0f) / 2, 1e-3);

    // With nothing to colour, the call logs a message and returns an inactive handle, so callers
    // need no check of their own.
    Object& bare = tw.Create("bare");
    Tween none = Tweens::DOFade(bare, 0.0f, 1.0f);
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(Log::Contains("has nothing with a colour"));
}

} // namespace
} // namespace eng

/*
 * Checks a brush that paints by laying copies of a stamp along a pointer stroke. A press on the
 * tagged handle starts the stroke, later frames lay stamps between the previous and the current
 * pointer position, and the release ends it. Distances along a stroke are in screen pixels while
 * stamps are placed in world units, so the tests move the pointer by pixels and convert for the
 * position checks. Hints, particles, the tool that follows the finger and the curve helper are
 * covered as well.
 */
#include "game/chores/framework/DrawMask.h"
#include "FrameworkTestKit.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/chores/framework/Finger_Tips.h"
#include "game/chores/framework/Tips_Touch.h"

namespace fwtest {
namespace {

using eng::Vec2;

class Brush : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        eng::Object& handle = Box("Handle", {-3, 0}, {2, 2});
        handle.SetTag(DrawMask::kHandleTag);
        stamp = &tw.Create("Stamp");
        // The template stays inactive, while the copies laid from it are switched on, as the
        // stroke test checks.
        stamp->AddComponent<eng::SpriteRenderer>()->sprite = "Sprites/shared/particle_dot";
        stamp->SetActive(false);
        tool = &tw.Create("Tool");
        eng::Object& painter = tw.Create("Painter");
        mask = painter.AddComponent<DrawMask>();
        mask->brush = stamp;
        mask->objHandler = tool;
        // Turns the start hint off, so that tests which do not create a hint object can run; the
        // hint test turns it on again.
        mask->IsHideTips = true;
        // Kept in screen space because stroke lengths and the stamp spacing are given in pixels.
        handleScreen = Screen({-3, 0});
    }
    size_t Stamps() const { return mask->ActiveBrushes().size(); }
    DrawMask* mask = nullptr;
    eng::Object* stamp = nullptr;
    eng::Object* tool = nullptr;
    Vec2 handleScreen;
};

// One pointer move of so many pixels within a single frame, and the number of stamps it should
// leave behind.
struct MoveCase {
    const char* name;
    float pixels;
    float radius;
    size_t stamps;
};
// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class OneFrameMove : public Brush, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OneFrameMove, LaysAStampAboutEveryRadiusPixels) {
    const MoveCase& c = GetParam();
    mask->radius = c.radius;
    tw.Step();
    tw.PointerDown(handleScreen);
    tw.Step();
    EXPECT_EQ(Stamps(), 0u) << "the first frame of a stroke lays nothing";
    tw.Step();
    EXPECT_EQ(Stamps(), 0u) << "a still finger lays nothing";
    tw.PointerMove(handleScreen + Vec2{c.pixels, 0});
    tw.Step();
    ASSERT_EQ(Stamps(), c.stamps);
    // With nothing laid, front() and back() below would be undefined on the empty list.
    if (c.stamps == 0) return;
    const auto& laid = mask->ActiveBrushes();
    const eng::Vec3 first = laid.front()->GetTransform().Position(), last = laid.back()->GetTransform().Position();
    EXPECT_NEAR(first.x, -3, 1e-3f) << "the piece starts at the stroke's previous point";
    EXPECT_NEAR(last.x, WorldX(handleScreen.x + c.pixels), 1e-3f);
    EXPECT_TRUE(laid.back()->ActiveSelf());
    EXPECT_EQ(laid.back()->Parent(), &mask->GetObject());
    // The radius sets both the spacing in pixels and the stamp's local scale.
    EXPECT_EQ(laid.back()->GetTransform().LocalScale().x, c.radius);
    EXPECT_NEAR(tool->GetTransform().Position().x, last.x, 1e-4f) << "the tool follows the stroke";
}

// The piece is split into pixels / radius parts with a stamp at both ends: 10 / 2 = 5 parts give 6
// stamps, and 3 / 0.5 = 6 parts give 7. One pixel at radius 2, or a radius of zero, still gives
// the two end stamps, while a move of 0.4 pixels is too short to lay any.
INSTANTIATE_TEST_SUITE_P(Moves, OneFrameMove,
                         ::testing::Values(MoveCase{"TenPixelsRadiusTwo", 10, 2, 6},
                                           MoveCase{"ThreePixelsRadiusHalf", 3, 0.5f, 7}, MoveCase{"OnePixelRadiusTwo", 1, 2, 2},
                                           MoveCase{"HalfAPixel", 0.4f, 2, 0}, MoveCase{"ZeroRadiusLaysTheFewest", 10, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Brush, StrokesStartOnlyOnTheHandleAndEndOnRelease) {
    std::vector<std::string> events;
    mask->onStartDraw.Add([&](eng::Vec3) { events.push_back("start"); });
    mask->drawing.Add([&](eng::Vec3) { events.push_back("draw"); });
    mask->onEndDraw.Add([&](eng::Vec3) { events.push_back("end"); });
    tw.Step();
    // A press beside the handle starts nothing, even when the drag then crosses it.
    Down({0, 0});
    Step();
    Glide({0, 0}, {-3, 0}, 5);
    Up({-3, 0});
    Step();
    EXPECT_EQ(Stamps(), 0u);
    tw.PointerDown(handleScreen);
    tw.Step();
    // Uses up the stroke's first frames, which lay nothing, so that each of the two moves below
    // gives exactly one draw event.
    tw.Step();
    tw.PointerMove(handleScreen + Vec2{20, 0});
    tw.Step();
    tw.PointerMove(handleScreen + Vec2{40, 5});
    tw.Step();
    tw.PointerUp(handleScreen + Vec2{40, 5});
    tw.Step();
    const size_t afterStroke = Stamps();
    EXPECT_GT(afterStroke, 0u);
    EXPECT_FALSE(mask->IsDrawing());
    Down({0, 0});
    Step();
    Glide({0, 0}, {2, 2}, 5);
    EXPECT_EQ(Stamps(), afterStroke) << "the next stroke must start on the handle again";
    // The leading "end" comes from releasing the press beside the handle: a release is reported
    // even when no stroke had started. The last drag adds nothing, since it began off the handle
    // and is not released.
    EXPECT_EQ(events, (std::vector<std::string>{"end", "start", "draw", "draw", "end"}));
}

TEST_F(Brush, ScribblingOverOnePlaceAgainAndAgainLaysABoundedNumberOfStamps) {
    mask->radius = 10;
    tw.Step();
    tw.PointerDown(handleScreen);
    tw.Step();
    auto scribble = [&](int passes) {
        for (int pass = 0; pass < passes; ++pass)
            for (int i = 0; i <= 20; ++i) {
                // Runs back and forth over 200 pixels in steps of 10: for i = 3 an even pass is at
                // 30 and an odd one at 170.
                const float x = static_cast<float>(pass % 2 == 0 ? i : 20 - i) * 10;
                tw.PointerMove(handleScreen + Vec2{x, 0});
                tw.Step();
            }
    };
    // One pass in each direction before counting, so that stamps added on the first way back are
    // part of the baseline.
    scribble(2);
    const size_t firstPasses = Stamps();
    const size_t objects = tw->ObjectCount();
    EXPECT_GE(firstPasses, 21u) << "the first pass covers the line";
    scribble(200);
    EXPECT_EQ(Stamps(), firstPasses) << "the line is painted already: no stamp is added";
    // Compares the world's object count too, which would catch stamps that are created but left
    // out of the active list.
    EXPECT_EQ(tw->ObjectCount(), objects);
    // After an even number of passes the finger is back at offset 0, which is the handle at x =
    // -3.
    EXPECT_NEAR(tool->GetTransform().Position().x, -3.0f, 0.05f) << "the tool still follows the finger over painted places";
    tw.PointerMove(handleScreen + Vec2{0, 60});
    tw.Step();
    EXPECT_GT(Stamps(), firstPasses) << "a new place is painted as before";
}

TEST_F(Brush, ParticlesPuffOnlyWhileTheFingerMovesQuickly) {
    eng::Object& puff = tw.Create("Puff");
    auto* ps = puff.AddComponent<eng::ParticleSystem>();
    // Keeps the particles silent until the brush starts them, so the first check is not met by
    // chance.
    ps->playOnAwake = false;
    ps->Stop();
    mask->_ps = ps;
    tw.Step();
    tw.PointerDown(handleScreen);
    tw.Step(2);
    Vec2 p = handleScreen;
    // Moves of 1.5 pixels a frame stay below the speed that starts the puff, and the single move
    // of 5 pixels goes beyond it.
    for (int i = 0; i < 5; ++i) {
        p.x += 1.5f;
        tw.PointerMove(p);
        tw.Step();
    }
    EXPECT_FALSE(ps->IsPlaying());
    p.x += 5;
    tw.PointerMove(p);
    tw.Step();
    EXPECT_TRUE(ps->IsPlaying());
    tw.PointerUp(p);
    tw.Step();
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Brush, StampsAndToolAreLaidRelativeToThePaintedPicture) {
    eng::Object& picture = tw.Create("Picture");
    picture.GetTransform().SetPosition({1, 1, 0});
    mask->GetTransform().SetPosition({1, 1, 0});
    mask->objMat = &picture;
    mask->ColOffset = {0.5f, -0.25f};
    tw.Step();
    tw.PointerDown(handleScreen);
    tw.Step(2);
    tw.PointerMove(handleScreen + Vec2{10, 0});
    tw.Step();
    ASSERT_FALSE(mask->ActiveBrushes().empty());
    const eng::Vec3 laid = mask->ActiveBrushes().back()->GetTransform().Position();
    const float x = WorldX(handleScreen.x + 10);
    // Stamps get the pointer's world position plus ColOffset, so y is 0 - 0.25. The tool gets no
    // such offset: its local x is the pointer's world x less the picture's x of 1.
    EXPECT_NEAR(laid.x, x + 0.5f, 1e-3f);
    EXPECT_NEAR(laid.y, -0.25f, 1e-3f);
    EXPECT_NEAR(tool->GetTransform().LocalPosition().x, x - 1, 1e-3f);
}

TEST_F(Brush, TheStartHintStandsAboveTheToolUntilAStrokeStarts) {
    MakeTipsTouch();
    tool->GetTransform().SetPosition({-3, 0, 0});
    auto* finger = tw.Create("Finger_Tips").AddComponent<Finger_Tips>();
    // Shown beforehand so that the start of the stroke can be seen to hide the finger along with
    // the hint.
    finger->ShowFinger({0, 0}, {1, 1}, 1, true);
    mask->IsHideTips = false;
    tw.Step();
    Tips_Touch* tips = Tips_Touch::Instance();
    ASSERT_TRUE(tips->IsShowing());
    EXPECT_NEAR(tips->GetTransform().Position().y, 2, 1e-4f);
    EXPECT_TRUE(tips->animationTip->IsPlaying(Tips_Touch::kClipClick));
    tw.PointerDown(handleScreen);
    tw.Step();
    EXPECT_FALSE(tips->IsShowing());
    EXPECT_FALSE(finger->GetObject().ActiveSelf());
}

// A quadratic curve with the first argument as its control point, running from the second to the
// third. At t = 0.5 it is 0.25 * (1, 0) + 0.5 * (0, 0) + 0.25 * (2, 2) = (0.75, 0.5). Four parts
// give five points, and zero parts still give both ends.
TEST(Beizier, RunsFromTheMiddlePointToTheEndBentTowardTheStart) {
    const auto pts = DrawMask::Beizier({0, 0}, {1, 0}, {2, 2}, 4);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts.front(), (Vec2{1, 0}));
    EXPECT_EQ(pts.back(), (Vec2{2, 2}));
    EXPECT_NEAR(pts[2].x, 0.75f, 1e-6f);
    EXPECT_NEAR(pts[2].y, 0.5f, 1e-6f);
    EXPECT_EQ(DrawMask::Beizier({0, 0}, {1, 0}, {2, 2}, 0).size(), 2u);
}

} // namespace
} // namespace fwtest

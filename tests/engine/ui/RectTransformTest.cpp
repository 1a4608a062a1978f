#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected; // screen pixels
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The parent is 400 x 200 at the centre of a 1280 x 720 screen (canvas units are pixels here), so it
// spans x 440..840 and y 260..460.
TEST_P(Layout, AnchorsPivotPositionAndSizeGiveTheRectangle) {
    TestWorld tw;
    const LayoutCase& c = GetParam();
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    RectTransform& parent = MakeRect(canvas, "Parent", {0, 0}, {400, 200});
    RectTransform& rt = MakeRect(parent.GetObject(), "R", c.anchoredPosition, c.sizeDelta, c.anchorMin, c.anchorMax, c.pivot);
    const auto corners = rt.GetScreenCorners(); // bottom-left, top-left, top-right, bottom-right
    EXPECT_NEAR(corners[0].x, c.expected.x, 1e-3);
    EXPECT_NEAR(corners[0].y, c.expected.y, 1e-3);
    EXPECT_NEAR(corners[2].x, c.expected.x + c.expected.width, 1e-3);
    EXPECT_NEAR(corners[2].y, c.expected.y + c.expected.height, 1e-3);
    EXPECT_NEAR(rt.Size().x, c.expected.width, 1e-3);
    EXPECT_NEAR(rt.Size().y, c.expected.height, 1e-3);
    // The pivot is where the Transform is.
    const Vec3 p = rt.GetTransform().Position();
    EXPECT_NEAR(p.x, c.expected.x + c.expected.width * c.pivot.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y + c.expected.height * c.pivot.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        LayoutCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {450, 280, 100, 50}},
        LayoutCase{"TopRightCornerPivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {780, 400, 50, 50}},
        LayoutCase{"StretchBothWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {450, 280, 380, 160}},
        LayoutCase{"StretchWidthPivotBottom", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 5}, {0, 30}, {440, 365, 400, 30}},
        LayoutCase{"StretchedPivotShiftsNothing", {0, 0}, {1, 0}, {0.25f, 0}, {0, 0}, {0, 40}, {440, 260, 400, 40}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST(RectTransform, CanvasScaleAndParentRotationAndScaleApply) {
    TestWorld tw; // 1280 x 720 against the 1920 x 1080 reference: 2/3 pixel per unit
    Object& canvas = MakeCanvas(tw.world(), "C", 0, CanvasScaleMode::ScaleWithScreenSize).GetObject();
    RectTransform& corner = MakeRect(canvas, "Corner", {0, 0}, {192, 108}, {0, 0}, {0, 0}, {0, 0});
    auto c = corner.GetScreenCorners();
    EXPECT_NEAR(c[2].x, 128, 1e-3);
    EXPECT_NEAR(c[2].y, 72, 1e-3);

    RectTransform& turned = MakeRect(canvas, "Turned", {0, 0}, {300, 150});
    turned.GetTransform().SetLocalEuler({0, 0, 90});
    turned.GetTransform().SetLocalScale({2, 2, 1});
    RectTransform& child = MakeRect(turned.GetObject(), "Child", {60, 0}, {30, 30});
    // 60 units along the parent's x axis: after the turn that is up the screen, doubled, then 2/3.
    const Vec2 centre = child.ScreenCenter();
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360 + 60 * 2 * 2.0f / 3.0f, 1e-3);
    // The turned parent is 150 x 300 units on the screen (times 4/3).
    EXPECT_TRUE(turned.RectangleContainsScreenPoint({640, 360 + 190}));
    EXPECT_FALSE(turned.RectangleContainsScreenPoint({640 + 190, 360}));
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
    TestWorld tw;
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    RectTransform& rt = MakeRect(canvas, "R", {10, 20}, {100, 100});
    tw.Step(); // the frame lays it out
    EXPECT_EQ(rt.GetTransform().LocalPosition(), (Vec3{10, 20, 0}));
    rt.GetTransform().SetLocalPosition({40, 0, 3});
    EXPECT_NEAR(rt.ScreenCenter().x, 640 + 40, 1e-4);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{40, 0}));
    EXPECT_EQ(rt.GetTransform().LocalPosition().z, 3); // depth is kept
    rt.anchoredPosition = {-5, -5};
    EXPECT_NEAR(rt.ScreenCenter().x, 640 - 5, 1e-4);
}

TEST(RectTransform, FollowsTheScreenSizeAndTheReferenceResolution) {
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw.world(), "C", 0, CanvasScaleMode::ScaleWithScreenSize);
    RectTransform& full = MakeRect(canvas.GetObject(), "Full", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    EXPECT_NEAR(full.Size().x, 1920, 1e-2);
    EXPECT_NEAR(full.Size().y, 1080, 1e-2);
    Screen::SetOrientation(Orientation::Portrait); // 720 x 1280
    canvas.SetReferenceResolution(Canvas::kPortraitReference);
    canvas.matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas.ScaleFactor(), 720.0f / 1080.0f, 1e-5);
    EXPECT_NEAR(full.Size().x, 1080, 1e-2);
    EXPECT_NEAR(full.Size().y, 1280 * 1080.0f / 720.0f, 1e-2);
    EXPECT_NEAR(full.ScreenCenter().x, 360, 1e-3);
    EXPECT_NEAR(full.ScreenCenter().y, 640, 1e-3);
}

// The default keeps the whole 1920 x 1080 layout on every screen shape; edge-anchored pieces go to the
// real edges, so a wide phone gets room at the sides and a tablet at the top and bottom.
TEST(RectTransform, ExpandKeepsTheWholeLayoutOnEveryScreenShape) {
    struct Case {
        int w, h;
        float scale, canvasW, canvasH;
    };
    const Case cases[] = {
        {1280, 720, 720.0f / 1080, 1920, 1080}, // 16:9
        {1560, 720, 720.0f / 1080, 2340, 1080}, // 19.5:9: wider, same height
        {1680, 720, 720.0f / 1080, 2520, 1080}, // 21:9
        {960, 720, 960.0f / 1920, 1920, 1440},  // 4:3: same width, taller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        TestWorld tw;
        Screen::SetSize(c.w, c.h);
        Canvas& canvas = MakeCanvas(tw.world(), "C", 0, Canvas{}.scaleMode);
        RectTransform& corner = MakeRect(canvas.GetObject(), "TopRight", {-40, -40}, {200, 200}, {1, 1}, {1, 1});
        tw.Step();
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5);
        EXPECT_NEAR(canvas.Size().x, c.canvasW, 0.5f);
        EXPECT_NEAR(canvas.Size().y, c.canvasH, 0.5f);
        EXPECT_NEAR(corner.ScreenCenter().x, c.w - 40 * c.scale, 0.5f) << "anchored to the right edge";
        EXPECT_NEAR(corner.ScreenCenter().y, c.h - 40 * c.scale, 0.5f) << "anchored to the top edge";
    }
}

} // namespace
} // namespace eng::test

/*
 * Checks that a ScrollRect moves its content with the finger, coasts, stops at its ends and shares
 * pointer input with the buttons inside it. MakeList builds the same list for each test and Drag
 * plays a finger movement frame by frame; the tests then read the content's anchored position, the
 * velocity or the clicks. Finger distances are in screen pixels and content positions in canvas
 * units, so List::scale converts between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiProbe.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

// A vertical list 800 x 400 in the middle of a default canvas (1920 x 1080 reference), its content
// 3000 units tall hung from the viewport's top, with a button every 200 units.
struct List {
    // These pointers refer to components in the world given to MakeList, so a List must not be
    // used after that world is gone.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Button*> items;
    float scale = 1; // screen pixels per canvas unit
};

List MakeList(World& world, ScrollMovement movement = ScrollMovement::Elastic) {
    List list;
    Canvas& canvas = MakeCanvas(world, "Canvas", 0, CanvasScaleMode::ScaleWithScreenSize);
    // Read once, so the screen size must be set before the list is made; a later change would
    // leave this value stale.
    list.scale = canvas.ScaleFactor();
    Image& view = MakeImage(canvas.GetObject(), "View", {0, 0}, {800, 400});
    view.GetObject().AddComponent<RectMask>();
    list.scroll = view.GetObject().AddComponent<ScrollRect>();
    list.scroll->horizontal = false;
    list.scroll->movementType = movement;
    // Anchor and pivot both sit at the top centre, so y = 0 shows the top and a larger y moves the
    // content up. The bottom is reached at 3000 - 400 = 2600.
    list.content = &MakeRect(view.GetObject(), "Content", {0, 0}, {800, 3000}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    list.scroll->content = list.content;
    for (int i = 0; i < 15; ++i) {
        // Item i starts 10 + 200 * i units below the content's top and is 180 tall. Item 1 covers
        // 210 to 390, so a point 100 units below the view's centre, 300 below its top, is the
        // middle of it.
        Object& item = MakeRect(list.content->GetObject(), "Item" + std::to_string(i), {0, -10.0f - 200.0f * i}, {700, 180},
                                {0.5f, 1}, {0.5f, 1}, {0.5f, 1})
                           .GetObject();
        // MakeRect gives only a rectangle; the Image is the graphic that the pointer can hit.
        item.AddComponent<Image>();
        list.items.push_back(item.AddComponent<Button>());
    }
    return list;
}

// Drags a finger from `from` by `by` screen pixels over `frames` frames, and lifts it when asked.
void Drag(TestWorld& tw, Vec2 from, Vec2 by, int frames, bool lift) {
    tw.PointerDown(from);
    tw.Step();
    for (int i = 1; i <= frames; ++i) {
        // The cast avoids integer division, which would give 0 until the last frame. At i ==
        // frames the finger is exactly at from + by, so the release adds no movement.
        tw.PointerMove(from + by * (static_cast<float>(i) / frames));
        tw.Step();
    }
    // Without the lift the finger stays down, and the caller has to send the PointerUp itself.
    if (lift) {
        tw.PointerUp(from + by);
        tw.Step();
    }
}

// The parameter is the screen's width and height in pixels.
class ScrollDrag : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScrollDrag, ContentFollowsTheFingerInItsOwnUnits) {
    TestWorld tw;
    Screen::SetSize(GetParam().first, GetParam().second);
    List list = MakeList(tw.world());
    int clicks = 0;
    for (Button* b : list.items) b->onClick.AddListener([&] { ++clicks; });
    const Vec2 centre = Screen::Size() * 0.5f;
    const Vec2 start = centre + Vec2{0, -100 * list.scale}; // on item 1
    const float startY = list.content->anchoredPosition.y;
    const float screenTop = list.content->GetScreenCorners()[1].y;

    Drag(tw, start, {0, 300}, 10, /*lift=*/false);
    EXPECT_TRUE(list.scroll->IsDragging());
    // At 1280 x 720 the scale is 2/3, so 300 pixels are 450 units. The full distance is expected,
    // with nothing lost to the drag threshold, and it stays well inside the 2600 units of travel.
    EXPECT_NEAR(list.content->anchoredPosition.y - startY, 300 / list.scale, 1e-2);
    EXPECT_NEAR(list.content->GetScreenCorners()[1].y - screenTop, 300, 1e-2);

    tw.PointerUp(start + Vec2{0, 300});
    tw.Step();
    EXPECT_EQ(clicks, 0); // a drag over a button scrolls, it does not press it
    const float released = list.content->anchoredPosition.y;
    tw.Step(10);
    EXPECT_GT(list.content->anchoredPosition.y, released + 1); // inertia carries it on
    const float v = list.scroll->Velocity().y;
    tw.StepSeconds(1);
    EXPECT_LT(list.scroll->Velocity().y, v * 0.25f); // and it slows down
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollDrag,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{960, 540},
                                           std::pair{2400, 1080}));

TEST(ScrollRect, AFingerRestingOnAnItemStopsTheCoastingList) {
    TestWorld tw;
    List list = MakeList(tw.world());
    const Vec2 start = Screen::Size() * 0.5f + Vec2{0, -100 * list.scale};
    Drag(tw, start, {0, 300}, 5, true); // a fling
    tw.Step(2);
    // If the list were not coasting, the checks below would pass without proving anything.
    ASSERT_GT(list.scroll->Velocity().y, 10);
    tw.PointerDown(start);
    tw.Step();
    // Taken after the frame that handles the press, since the list may still move until then.
    const float held = list.content->anchoredPosition.y;
    tw.Step(10);
    EXPECT_EQ(list.scroll->Velocity(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, held);
}

TEST(ScrollRect, TapOnAnItemStillClicksIt) {
    TestWorld tw;
    List list = MakeList(tw.world());
    int clicked = -1;
    // The index is captured by value because each listener needs its own; `clicked` is shared by
    // reference and stays -1 if nothing fires.
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->onClick.AddListener([&, i] { clicked = static_cast<int>(i); });
    tw.Tap(Screen::Size() * 0.5f + Vec2{0, -100 * list.scale});
    EXPECT_EQ(clicked, 1);
}

TEST(ScrollRect, ItemsScrolledOutOfTheViewportCatchNoTaps) {
    TestWorld tw;
    List list = MakeList(tw.world());
    int clicks = 0;
    list.items[2]->onClick.AddListener([&] { ++clicks; });
    // Item 2 hangs just below the viewport's bottom edge (410 to 590 units below the top of a 400-unit
    // view), still on the screen.
    const Vec2 p = list.items[2]->GetObject().GetComponent<RectTransform>()->ScreenCenter();
    // Item 2's centre is 300 units below the screen's centre, which is 200 pixels at 2/3, so y is
    // about 160. Were it off the screen, a missing click would say nothing about the viewport.
    ASSERT_GT(p.y, 0);
    tw.Tap(p);
    EXPECT_EQ(clicks, 0);
}

TEST(ScrollRect, AChildThatHandlesDragsKeepsThem) {
    TestWorld tw;
    // These tests use no fixture that empties the shared probe log, so it is done here.
    PointerProbe::Events().clear();
    List list = MakeList(tw.world());
    auto* knob = list.items[1]->GetObject().AddComponent<PointerProbe>();
    knob->label = "knob";
    // Only drag events are declared, on the same object as the button; that is enough to keep the
    // drag from reaching the ScrollRect above.
    knob->handles = kBeginDrag | kDrag | kEndDrag;
    const float y = list.content->anchoredPosition.y;
    Drag(tw, Screen::Size() * 0.5f + Vec2{0, -100 * list.scale}, {0, 200}, 4, true);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, y);
    const auto got = PointerProbe::Of("knob");
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::count(got.begin(), got.end(), "beginDrag"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "endDrag"), 1);
}

TEST(ScrollRect, ClampedStopsAtTheEdgeAndElasticSpringsBack) {
    for (ScrollMovement movement : {ScrollMovement::Clamped, ScrollMovement::Elastic}) {
        TestWorld tw;
        List list = MakeList(tw.world(), movement);
        // Pull down: the content's top would leave the viewport's top.
        Drag(tw, Screen::Size() * 0.5f, {0, -200}, 5, false);
        const float pulled = list.content->anchoredPosition.y;
        if (movement == ScrollMovement::Clamped) {
            EXPECT_NEAR(pulled, 0, 1e-3);
        } else {
            EXPECT_LT(pulled, -1);                // it gives
            // 200 pixels are 300 units at 2/3, so an elastic list must end between -300 and -1.
            EXPECT_GT(pulled, -200 / list.scale); // but less than the finger moved
        }
        tw.PointerUp(Screen::Size() * 0.5f + Vec2{0, -200});
        tw.StepSeconds(1);
        EXPECT_NEAR(list.content->anchoredPosition.y, 0, 0.5f);
        EXPECT_NEAR(list.scroll->VerticalNormalizedPosition(), 1, 1e-3);
    }
}

TEST(ScrollRect, NormalizedPositionReadsAndMovesTheContent) {
    TestWorld tw;
    List list = MakeList(tw.world());
    EXPECT_NEAR(list.scroll->VerticalNormalizedPosition(), 1, 1e-4); // top shown
    list.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(list.content->anchoredPosition.y, 3000 - 400, 1e-2); // bottom shown
    list.scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(list.content->anchoredPosition.y, (3000 - 400) * 0.75f, 1e-2);
    EXPECT_NEAR(list.scroll->VerticalNormalizedPosition(), 0.25f, 1e-4);
}

} // namespace
} // namespace eng::test

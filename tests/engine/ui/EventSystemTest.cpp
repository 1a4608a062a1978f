/*
 * Drives simulated pointers over canvases and images and checks which UI object hears enter, down,
 * up, click and exit, and in what order. PointerProbe components write what they hear into one
 * static log, which the tests read back by label, while Button tests count onClick calls instead.
 * Because the log outlives a test, the fixture empties it before the next one starts. Pointer
 * calls sent singly take effect in a frame, so a Step stands between them and the expectations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiProbe.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

using Events = std::vector<std::string>;
// The whole life of one tap on one object, in order. The exit at the end comes from lifting the
// finger, which then no longer rests on anything.
const Events kTapped{"enter", "down", "up", "click", "exit"};
constexpr Vec2 kCentre{640, 360}; // canvas origin on the 1280 x 720 test screen

// Adds a new probe on each call, so one object can carry several with different labels. The
// reference returned lets a caller disable the probe at once. Passing 0 for `handles` makes a
// probe that declares no event, which matters for bubbling.
PointerProbe& Probe(Object& o, const std::string& label, uint32_t handles = kAllPointerEvents) {
    auto* p = o.AddComponent<PointerProbe>();
    p->label = label;
    p->handles = handles;
    return *p;
}

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { PointerProbe::Events().clear(); }
    // GoogleTest makes a new fixture object for each test and each parameter, so no canvas or
    // pressed finger carries over from one to the next.
    TestWorld tw;
};

// The labels state the expected result, not the drawing order: "top" must get the tap and "below"
// must get nothing. In the cases with a hidden, disabled, flattened or non-hit-testable image,
// "below" is the later sibling that would win if it could be hit.
struct StackCase {
    const char* name;
    std::function<void(World&)> build; // puts a graphic "top" over a graphic "below" at the centre
};

class TopmostGraphic : public EventSystemTest, public ::testing::WithParamInterface<StackCase> {};

// Comparing the full lists checks more than the click: the losing graphic must not even see an
// enter or a down.
TEST_P(TopmostGraphic, ClickReachesOnlyTheTopmostHitTestableGraphic) {
    GetParam().build(tw.world());
    tw.Tap(kCentre);
    EXPECT_EQ(PointerProbe::Of("top"), kTapped);
    EXPECT_EQ(PointerProbe::Of("below"), Events{});
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, TopmostGraphic,
    ::testing::Values(
        StackCase{"LaterSiblingOverEarlier",
                  [](World& w) {
                      Object& c = MakeCanvas(w, "C").GetObject();
                      Probe(MakeImage(c, "A", {0, 0}, {200, 200}).GetObject(), "below");
                      // Shifted by 30 but 200 wide, so it spans x -70 to 130 around the canvas
                      // origin and still covers the tap together with A.
                      Probe(MakeImage(c, "B", {30, 0}, {200, 200}).GetObject(), "top");
                  }},
        StackCase{"ChildOverParent",
                  [](World& w) {
                      Object& c = MakeCanvas(w, "C").GetObject();
                      Object& parent = MakeImage(c, "P", {0, 0}, {300, 300}).GetObject();
                      Probe(parent, "below");
                      Probe(MakeImage(parent, "Q", {0, 0}, {100, 100}).GetObject(), "top");
                      // A later sibling of the parent elsewhere does not matter.
                      MakeImage(c, "Far", {500, 0}, {50, 50});
                  }},
        StackCase{"HigherSortingOrderWhateverTheOrderMade",
                  [](World& w) {
                      // The canvas with order 5 is made first on purpose. If creation order
                      // decided, the later Low canvas would take the tap.
                      Probe(MakeImage(MakeCanvas(w, "High", 5).GetObject(), "H", {0, 0}, {200, 200}).GetObject(), "top");
                      Probe(MakeImage(MakeCanvas(w, "Low", 0).GetObject(), "L", {0, 0}, {200, 200}).GetObject(), "below");
                  }},
        StackCase{"NonHitTestableImageLetsThePointerThrough",
                  [](World& w) {
                      Object& c = MakeCanvas(w, "C").GetObject();
                      Probe(MakeImage(c, "Under", {0, 0}, {200, 200}).GetObject(), "top");
                      // Larger than Under and made after it, so it covers the tap completely; only
                      // raycastTarget=false keeps it from being hit.
                      Probe(MakeImage(c, "Glass", {0, 0}, {400, 400}, /*raycastTarget=*/false).GetObject(), "below");
                  }},
        StackCase{"InactiveObjectAndDisabledGraphicCatchNothing",
                  [](World& w) {
                      Object& c = MakeCanvas(w, "C").GetObject();
                      Probe(MakeImage(c, "Under", {0, 0}, {200, 200}).GetObject(), "top");
                      Object& hidden = MakeImage(c, "Hidden", {0, 0}, {200, 200}).GetObject();
                      Probe(hidden, "below");
                      // Switches off the whole object, whereas the next image keeps its object
                      // active and has only its Image component disabled. The hit test must skip
                      // both.
                      hidden.SetActive(false);
                      Image& off = MakeImage(c, "Off", {0, 0}, {200, 200});
                      Probe(off.GetObject(), "below");
                      off.SetEnabled(false);
                  }},
        StackCase{"GraphicScaledToNothingCatchesNothing",
                  [](World& w) {
                      Object& c = MakeCanvas(w, "C").GetObject();
                      Probe(MakeImage(c, "Under", {0, 0}, {200, 200}).GetObject(), "top");
                      // Folded away far from the tap: its degenerate transform must not map the tap into it.
                      Object& folded = MakeImage(c, "Folded", {-400, 200}, {200, 200}).GetObject();
                      Probe(folded, "below");
                      // Both axes are zero, so the rectangle shrinks to a point and its transform
                      // has no inverse to carry a screen point back into it.
                      folded.GetTransform().SetLocalScale({0, 0, 1});
                      Object& flat = MakeImage(c, "Flat", {0, 0}, {200, 200}).GetObject();
                      Probe(flat, "below");
                      // Only y is zero here, which leaves a line running through the tap point
                      // itself. Lying on that line must not count as a hit.
                      flat.GetTransform().SetLocalScale({1, 0, 1});
                  }}),
    [](const ::testing::TestParamInfo<StackCase>& i) { return std::string(i.param.name); });

// The press and the release are sent apart, not as one Tap, so that the pressed state can be seen
// between them. The Icon covers the centre, and its events must climb to the Button on its parent,
// whose tint and scale already react in the first frame.
TEST_F(EventSystemTest, ClickBubblesToTheButtonOnTheParentAndThePressShowsAtOnce) {
    Object& c = MakeCanvas(tw.world(), "C").GetObject();
    Image& face = MakeImage(c, "Button", {0, 0}, {220, 220});
    auto* button = face.GetObject().AddComponent<Button>();
    MakeImage(face.GetObject(), "Icon", {0, 0}, {120, 120}); // hit first, has no handler
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    tw.PointerDown(kCentre);
    tw.Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(face.StateTint(), button->pressedColor);
    EXPECT_LT(face.GetTransform().LocalScale().x, 1.0f);
    tw.PointerUp(kCentre);
    tw.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(face.StateTint(), button->normalColor);
    // Half a second of frames lets the scale animation finish; right after the release only the
    // tint is expected to be back.
    tw.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(face.GetTransform().LocalScale().x, 1.0f); // the pulse springs back
}

struct ClickCase {
    const char* name;
    Vec2 upAt; // offset from the press point, screen pixels
    bool clicks;
};

class ClickRule : public EventSystemTest, public ::testing::WithParamInterface<ClickCase> {};

// A covers 100 pixels either side of the press and B covers 200 to 400 to its right. An offset of
// (6, -5) is about 7.8 pixels and still clicks, while (40, 0) stays on A but is too far. (300, 0)
// ends on B and (0, 300) on nothing. The threshold must therefore lie between 7.8 and 40 pixels
// for these cases to hold.
TEST_P(ClickRule, ClickNeedsUpOnTheSameObjectWithinTheDragThreshold) {
    Object& c = MakeCanvas(tw.world(), "C").GetObject();
    Probe(MakeImage(c, "A", {0, 0}, {200, 200}).GetObject(), "a");
    Probe(MakeImage(c, "B", {300, 0}, {200, 200}).GetObject(), "b");
    tw.PointerDown(kCentre);
    tw.Step();
    // The move gets its own frame before the release, so the pointer is seen to travel and does
    // not just lift somewhere else.
    tw.PointerMove(kCentre + GetParam().upAt);
    tw.Step();
    tw.PointerUp(kCentre + GetParam().upAt);
    tw.Step();
    const Events a = PointerProbe::Of("a");
    EXPECT_EQ(std::count(a.begin(), a.end(), "click"), GetParam().clicks ? 1 : 0);
    EXPECT_EQ(std::count(a.begin(), a.end(), "up"), 1); // up goes where the press began
    const Events b = PointerProbe::Of("b");
    // B must not click even when the finger is lifted over it, because the press did not begin
    // there.
    EXPECT_EQ(std::count(b.begin(), b.end(), "click"), 0);
}

INSTANTIATE_TEST_SUITE_P(Releases, ClickRule,
                         ::testing::Values(ClickCase{"Still", {0, 0}, true}, ClickCase{"WobbleInsideThreshold", {6, -5}, true},
                                           ClickCase{"MovedBeyondThresholdInside", {40, 0}, false},
                                           ClickCase{"ReleasedOnAnotherObject", {300, 0}, false},
                                           ClickCase{"ReleasedOverNothing", {0, 300}, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

TEST_F(EventSystemTest, DisabledComponentsGetNoEventsAndDoNotCatchBubbling) {
    Object& c = MakeCanvas(tw.world(), "C").GetObject();
    Image& parent = MakeImage(c, "Parent", {0, 0}, {300, 300});
    Object& p = parent.GetObject();
    auto* button = p.AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetEnabled(false);
    // "on" has to be added before "off": the GetComponent call further down is meant to find this
    // probe, and the second half of the test fails if it finds the other.
    Probe(p, "on");
    Probe(p, "off").SetEnabled(false);
    Object& child = MakeImage(p, "Child", {0, 0}, {100, 100}).GetObject();
    Probe(child, "child", 0); // declares nothing: the parent's enabled probe catches the events

    tw.Tap(kCentre);
    EXPECT_EQ(PointerProbe::Of("on"), kTapped);
    EXPECT_EQ(PointerProbe::Of("off"), Events{});
    EXPECT_EQ(PointerProbe::Of("child"), Events{});
    EXPECT_EQ(clicks, 0);

    // With nothing enabled up the chain, the hit object itself hears them.
    p.GetComponent<PointerProbe>()->SetEnabled(false);
    // Drops the events of the first tap, so the second one is compared with kTapped alone.
    PointerProbe::Events().clear();
    tw.Tap(kCentre);
    EXPECT_EQ(PointerProbe::Of("on"), Events{});
    EXPECT_EQ(PointerProbe::Of("child"), kTapped);
    EXPECT_EQ(clicks, 0);
}

// The button spans x 530 to 750 and y 250 to 470, so finger 1 starts on it and finger 2 at (100,
// 100) is clear of it. Without an id the question is whether any finger is over the UI, so one is
// enough.
TEST_F(EventSystemTest, FingerOverAButtonIsOverUiAndOneOverThePlayFieldIsNot) {
    Object& c = MakeCanvas(tw.world(), "C").GetObject();
    MakeImage(c, "Pause", {0, 0}, {220, 220}).GetObject().AddComponent<Button>();
    EventSystem& events = EventSystem::Of(tw.world());

    tw.PointerDown(kCentre, 1);
    tw.PointerDown({100, 100}, 2);
    tw.Step();
    EXPECT_TRUE(events.IsPointerOverUI(1));
    EXPECT_FALSE(events.IsPointerOverUI(2));
    EXPECT_FALSE(events.IsPointerOverUI(3)); // not down
    EXPECT_TRUE(events.IsPointerOverUI());

    // Finger 1 stays down after pressing the button. The answer follows where the finger is now,
    // not the object it pressed.
    tw.PointerMove({100, 600}, 1);
    tw.Step();
    EXPECT_FALSE(events.IsPointerOverUI(1));
    EXPECT_FALSE(events.IsPointerOverUI());
}

// The second finger goes down before the first is lifted, so their events overlap in time. Ending
// finger 0 must complete the tap on A without sending an up, click or exit to B.
TEST_F(EventSystemTest, FingersAreTrackedApart) {
    Object& c = MakeCanvas(tw.world(), "C").GetObject();
    Probe(MakeImage(c, "A", {-300, 0}, {200, 200}).GetObject(), "a");
    Probe(MakeImage(c, "B", {300, 0}, {200, 200}).GetObject(), "b");
    tw.PointerDown(kCentre + Vec2{-300, 0}, 0);
    tw.Step();
    tw.PointerDown(kCentre + Vec2{300, 0}, 1);
    tw.Step();
    tw.PointerUp(kCentre + Vec2{-300, 0}, 0);
    tw.Step();
    EXPECT_EQ(PointerProbe::Of("a"), kTapped);
    // Finger 1 is still held here, so B's sequence has to stop after the down.
    EXPECT_EQ(PointerProbe::Of("b"), (Events{"enter", "down"}));
    tw.PointerUp(kCentre + Vec2{300, 0}, 1);
    tw.Step();
    EXPECT_EQ(PointerProbe::Of("b"), kTapped);
}

TEST_F(EventSystemTest, ScreenPointOfAUiObjectIsTheCentreOfItsRectangle) {
    // Default canvas: 1920 x 1080 reference on a 1280 x 720 screen, so 2/3 of a pixel per unit.
    Object& c = MakeCanvas(tw.world(), "C", 0, CanvasScaleMode::ScaleWithScreenSize).GetObject();
    // Anchored to the canvas's lower-right corner with the pivot at the rectangle's upper-left.
    // The left edge is at 1920 - 150 = 1770 and the top at 150, so part of it lies beyond the
    // right screen edge while its centre, (1870, 100), stays on the screen. The pivot is far from
    // the centre, so returning the pivot's position would fail.
    RectTransform& corner = MakeRect(c, "Corner", {-150, 150}, {200, 100}, {1, 0}, {1, 0}, {0, 1});
    EventSystem& events = EventSystem::Of(tw.world());
    const auto p = events.ScreenPointOf(tw.world(), corner.GetObject());
    ASSERT_TRUE(p.has_value());
    // The rectangle spans x 1770..1970 and y 50..150 in reference pixels from the lower-left.
    EXPECT_NEAR(p->x, (1920 - 150 + 100) * 2.0f / 3.0f, 1e-3);
    EXPECT_NEAR(p->y, 100 * 2.0f / 3.0f, 1e-3);
    // An object outside the UI yields an empty optional, so callers must check the result before
    // using it.
    Object& world = tw.Create("NotUi");
    EXPECT_FALSE(events.ScreenPointOf(tw.world(), world).has_value());
}

} // namespace
} // namespace eng::test

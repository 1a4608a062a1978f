/*
 * Tests the helpers between pointer input and UI objects on a canvas with a single button. The
 * fixture builds the canvas, then each test presses, moves and releases pointers at fixed pixels
 * and steps frames so that the input is processed. Covered are the per-object listener, telling UI
 * touches from play-field touches, and a drag dispatcher with no list to serve.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/CheckClickUIObj.h"
#include "game/core/EventTriggerListener.h"
#include "game/core/GDragEventDispatcher.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec2;
using eng::test::TestWorld;

// A canvas in screen pixels with one 200 x 200 button image in the middle of a 1280 x 720 screen.
struct Screen : ::testing::Test {
    TestWorld tw;
    eng::Object* button = nullptr;
    void SetUp() override {
        eng::Object& canvas = tw.Create("Canvas");
        canvas.AddComponent<eng::RectTransform>();
        canvas.AddComponent<eng::Canvas>()->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        button = &tw.Create("Button", &canvas);
        auto* rt = button->AddComponent<eng::RectTransform>();
        rt->sizeDelta = {200, 200};
        button->AddComponent<eng::Image>();
        tw.Step();
    }
    const Vec2 onButton{640, 360};
    // The button spans x 540 to 740 and y 260 to 460, so this point is clear of it.
    const Vec2 onField{100, 100};
};

TEST_F(Screen, GetReturnsTheSameListenerAndTheLastCallbackWins) {
    EventTriggerListener* a = EventTriggerListener::Get(button);
    EXPECT_EQ(EventTriggerListener::Get(button), a);
    std::vector<std::string> calls;
    a->onClick = [&](eng::Object*) { calls.push_back("first"); };
    a->onClick = [&](eng::Object* o) { calls.push_back("second:" + o->Name()); };
    tw.Tap(onButton);
    EXPECT_EQ(calls, std::vector<std::string>{"second:Button"});
}

TEST_F(Screen, PlayFieldTouchesAreToldApartFromUiTouches) {
    // With no touch at all the answer is true, so callers that act on false do nothing while the
    // screen is untouched.
    EXPECT_TRUE(CheckClickUIObj::CheckIsClickUIObj()) << "nothing touched";
    tw.PointerDown(onButton, 0);
    tw.Step();
    EXPECT_TRUE(CheckClickUIObj::CheckIsClickUIObj());
    tw.PointerUp(onButton, 0);
    tw.Step(2);
    tw.PointerDown(onField, 0);
    tw.Step();
    EXPECT_FALSE(CheckClickUIObj::CheckIsClickUIObj());
    tw.PointerUp(onField, 0);
    tw.Step(2);
    // Two fingers land in the same frame. One of them on the field is enough here to make the
    // answer false.
    tw.PointerDown(onButton, 0);
    tw.PointerDown(onField, 1);
    tw.Step();
    EXPECT_FALSE(CheckClickUIObj::CheckIsClickUIObj()) << "first over a button, second on the field";
}

TEST_F(Screen, ADragDispatcherWithoutAScrollListPassesNothingOn) {
    auto* d = button->AddComponent<GDragEventDispatcher>();
    tw.Step();
    EXPECT_FALSE(d->anotherScrollRect);
    EXPECT_FALSE(d->thisRaycast);
    tw.PointerDown(onButton);
    tw.Step();
    // Ten moves of 10 pixels end 100 above the centre, a real drag and not a tap.
    for (int i = 1; i <= 10; ++i) {
        tw.PointerMove(onButton + Vec2{0, 10.0f * i});
        tw.Step();
    }
    tw.PointerUp(onButton + Vec2{0, 100});
    tw.Step();
    // The image must still take raycasts after the drag, or the button could not be pressed again.
    EXPECT_TRUE(button->GetComponent<eng::Image>()->raycastTarget);
}

} // namespace

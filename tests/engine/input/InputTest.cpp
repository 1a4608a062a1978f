/*
 * Drives the input system with scripted pointer actions and with hand-built SDL events, then
 * checks the touches, mouse buttons and keys it reports. An injected action shows up at the next
 * world step, so the tests alternate between injecting, stepping and checking. The SDL tests send
 * events through the live handler, which converts window points to screen points and finger ids to
 * small ones before they reach the same input system. Those tests also depend on the static screen
 * size, which their fixture sets and resets.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/LiveInput.h"

namespace eng {
namespace {

constexpr float kFrame = 0.1f;

// Follows one pointer through its whole life, one step per phase. Pointer 0 also acts as mouse
// button 0, so both views are checked together.
TEST(InputSystem, TouchGoesThroughBeganStationaryMovedEnded) {
    World world;
    InputSystem& input = world.Sys<InputSystem>();
    input.InjectPointer(0, PointerAction::Down, {100, 100});
    world.Step(kFrame);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.GetMouseButtonDown(0));

    // A step without a new action turns Began into Stationary. The button-down edge lasts one
    // frame, while the held state stays true.
    world.Step(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));

    // The delta is taken from the position of the frame before: 130 - 100 = 30 and 90 - 100 = -10.
    input.InjectPointer(0, PointerAction::Move, {130, 90});
    world.Step(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{30, -10}));

    // The release still reports where the press began, not the point it moved to.
    input.InjectPointer(0, PointerAction::Up, {130, 90});
    world.Step(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.GetTouch(0).startPosition, (Vec2{100, 100}));

    // An ended touch is reported for one frame, and the next step drops it.
    world.Step(kFrame);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.GetMouseButton(0));
}

// Both actions are queued before the first step. The release has to wait for the second step, or
// the touch would skip Began and a quick tap would go unseen.
TEST(InputSystem, DownAndUpInOneFrameArriveOverTwoFrames) {
    World world;
    InputSystem& input = world.Sys<InputSystem>();
    input.InjectPointer(3, PointerAction::Down, {10, 10});
    input.InjectPointer(3, PointerAction::Up, {10, 10});
    world.Step(kFrame);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    world.Step(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

struct TapCase {
    const char* name;
    int framesBetween; // frames from the first tap's release to the second press
    Vec2 second;
    int tapCount;
};

// Runs the same press, release, press sequence for the cases listed below, varying the gap and the
// place of the second press.
class DoubleTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(DoubleTap, SecondTapWithinThreeTenthsOfASecondCountsTwo) {
    const TapCase& c = GetParam();
    World world;
    InputSystem& input = world.Sys<InputSystem>();
    input.InjectPointer(0, PointerAction::Down, {200, 200});
    world.Step(kFrame);
    input.InjectPointer(0, PointerAction::Up, {200, 200});
    world.Step(kFrame);
    // Starts at 1 because the step after the second press is itself one frame. With framesBetween
    // 3 there are two idle steps, and the press lands 3 x 0.1 = 0.3 s after the release step.
    for (int i = 1; i < c.framesBetween; ++i) world.Step(kFrame);
    input.InjectPointer(0, PointerAction::Down, c.second);
    world.Step(kFrame);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).tapCount, c.tapCount);
}

// AtThreeTenths sits on the time limit and 5 points off on both axes, and still counts as a double
// tap. TooLate waits 0.5 s and TooFarAway moves 100 points, so both start again at 1. The names
// become part of the test names, where GoogleTest does not allow spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleTap,
                         ::testing::Values(TapCase{"SoonAfter", 1, {200, 200}, 2}, TapCase{"AtThreeTenths", 3, {205, 195}, 2},
                                           TapCase{"TooLate", 5, {200, 200}, 1}, TapCase{"TooFarAway", 1, {300, 200}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// SDL events through the live pump's handler reach the input system like scripted ones.
class LiveInputTest : public ::testing::Test {
protected:
    // The screen size is static state, so it is reset on both sides of a test to keep it from
    // leaking into others.
    void SetUp() override {
        Screen::Reset();
        Screen::SetSize(1280, 720);
    }
    void TearDown() override { Screen::Reset(); }
    World world;
    LiveInput live;
};

TEST_F(LiveInputTest, WindowPointsBecomeScreenPointsWithYUp) {
    // A 640 x 360 window showing the 1280 x 720 screen (a high-density display): scale 2, y flipped.
    EXPECT_EQ(LiveInput::WindowToScreen({0, 0}, {640, 360}, {1280, 720}), (Vec2{0, 720}));
    // x is 100 x 1280 / 640 = 200, and y is 720 - 50 x 2 = 620.
    EXPECT_EQ(LiveInput::WindowToScreen({100, 50}, {640, 360}, {1280, 720}), (Vec2{200, 620}));
    EXPECT_EQ(LiveInput::WindowToScreen({1280, 720}, {1280, 720}, {1280, 720}), (Vec2{1280, 0}));

    // The same point again, now through the event handler. It gets the window size as an argument,
    // and the result matches the 1280 x 720 screen set in SetUp. The left button arrives as finger
    // 0.
    InputSystem& input = world.Sys<InputSystem>();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    live.Handle(e, world, input, {640, 360});
    world.Step(kFrame);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{200, 620}));
}

// SDL's finger ids can be large numbers. They are mapped to small ids in order of arrival, so
// 987654 becomes 0 and 123 becomes 1.
TEST_F(LiveInputTest, FingersGetTheirOwnIdsAndTouchMiceAreIgnored) {
    InputSystem& input = world.Sys<InputSystem>();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654;
    // SDL gives finger positions as fractions of the window: 0.25 x 1280 = 320, and 720 - 0.5 x
    // 720 = 360 after the flip.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    live.Handle(e, world, input, {1280, 720});
    SDL_Event m{}; // SDL's copy of the same touch as a mouse press
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    live.Handle(m, world, input, {1280, 720});
    e.tfinger.fingerId = 123;
    e.tfinger.x = 0.75f;
    live.Handle(e, world, input, {1280, 720});
    world.Step(kFrame);
    // Three presses went in, but the one marked as coming from a touch mouse is dropped.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{320, 360}));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);

    // The release is matched by SDL's own id, so it ends finger 0 and leaves finger 1 held.
    // Looking touches up by id keeps the checks independent of list order.
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 987654;
    live.Handle(e, world, input, {1280, 720});
    world.Step(kFrame);
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Stationary);
}

TEST_F(LiveInputTest, KeysAreNamedAndClosingTheWindowQuits) {
    struct KeyCase {
        SDL_Keycode key;
        const char* name;
    };
    for (const KeyCase& k : {KeyCase{SDLK_ESCAPE, "Back"}, KeyCase{SDLK_AC_BACK, "Back"}, KeyCase{SDLK_a, "A"},
                             KeyCase{SDLK_z, "Z"}, KeyCase{SDLK_SPACE, "Space"}, KeyCase{SDLK_RETURN, "Return"}})
        EXPECT_EQ(LiveInput::KeyName(k.key), std::optional<std::string>(k.name)) << k.name;
    // A key without a name gives nullopt, not an empty string.
    EXPECT_EQ(LiveInput::KeyName(SDLK_F5), std::nullopt);

    InputSystem& input = world.Sys<InputSystem>();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    live.Handle(e, world, input, {1280, 720});
    world.Step(kFrame);
    EXPECT_TRUE(input.GetKeyDown("Back"));

    // The quit request is visible right after Handle, without the world step that the key press
    // needed.
    EXPECT_FALSE(world.QuitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    live.Handle(q, world, input, {1280, 720});
    EXPECT_TRUE(world.QuitRequested());
}

} // namespace
} // namespace eng

/*
 * Compares the screen centre of an anchored rectangle with the camera's projection of its target,
 * first where the target starts and then after it moves, on three screen shapes. Each round builds
 * its own world.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldAnchor.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

// A 1920 x 1080 canvas over a 16:9 camera that keeps its width on narrower screens: away from 16:9 the
// canvas and the world scale differently, and the anchored rectangle must still stand on its object.
TEST(WorldAnchor, KeepsItsRectangleOnItsObjectOnScreensOfEveryShape) {
    // 16:9, then wider, then narrower (4:3).
    for (const Vec2 size : {Vec2{1280, 720}, Vec2{1680, 720}, Vec2{960, 720}}) {
        TestWorld tw;
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        Object& cam = tw.Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        auto* camera = cam.AddComponent<Camera>();
        // Half the height: 10.8 units fill 1080 canvas units, 100 to one. So the mark at (-4.4,
        // 1.4) matches the button's (-440, 140) at 16:9, and only the other shapes need a
        // correction. At 960 x 720 the kept width of 19.2 units gives 50 pixels a unit, which puts
        // the mark at x = 480 - 220 = 260.
        camera->orthographicSize = 5.4f;
        camera->minAspect = 1.7778f;
        Object& mark = tw.Create("Mark");
        mark.GetTransform().SetPosition({-4.4f, 1.4f, 0});
        Object& root = tw.Create("Canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>()->referenceResolution = {1920, 1080};
        Object& button = tw.Create("Button", &root);
        auto* rect = button.AddComponent<RectTransform>();
        rect->sizeDelta = {220, 220};
        rect->anchoredPosition = {-440, 140};
        button.AddComponent<WorldAnchor>()->target = &mark;
        tw.Step(2);
        const Vec2 want = camera->WorldToScreenPoint(mark.GetTransform().Position());
        EXPECT_NEAR(rect->ScreenCenter().x, want.x, 0.5f) << size.x;
        EXPECT_NEAR(rect->ScreenCenter().y, want.y, 0.5f) << size.x;
        // Only the object moves; the test leaves the rectangle's own fields alone, so the anchor
        // has to carry it along.
        mark.GetTransform().SetPosition({3, -2, 0});
        tw.Step();
        const Vec2 moved = camera->WorldToScreenPoint(mark.GetTransform().Position());
        EXPECT_NEAR(rect->ScreenCenter().x, moved.x, 0.5f) << "it follows the object";
        // The screen size is shared by the whole process and would otherwise carry over into later
        // tests.
        Screen::Reset();
    }
}

} // namespace
} // namespace eng::test

#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

using Events = std::vector<std::string>;

// A 2 x 2 box at the world origin under the main camera: on the 1280 x 720 screen it covers the
// pixels within 66.7 of the centre (720 pixels show 10.8 units).
class WorldPointer : public ::testing::Test {
protected:
    void SetUp() override {
        PointerProbe::Events().clear();
        Object& cam = tw.Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetLocalPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        box = &tw.Create("Box");
        box->AddComponent<BoxCollider2D>()->size = {2, 2};
        probe = box->AddComponent<PointerProbe>();
        probe->label = "box";
        EventSystem::Of(tw.world());
    }
    TestWorld tw;
    Object* box = nullptr;
    PointerProbe* probe = nullptr;
};

TEST_F(WorldPointer, DownDragEveryHeldFrameAndUpWhereverItIsReleased) {
    tw.PointerDown({640, 360});
    tw.Step();
    tw.Step(3); // held still
    tw.PointerMove({900, 360});
    tw.Step();
    tw.PointerUp({900, 360});
    tw.Step();
    EXPECT_EQ(PointerProbe::Of("box"),
              (Events{"mouseEnter", "mouseDown", "mouseDrag", "mouseDrag", "mouseDrag", "mouseExit", "mouseDrag", "mouseUp"}));
}

TEST_F(WorldPointer, EnterAndExitFollowTheHeldPointer) {
    tw.PointerDown({100, 360});
    tw.Step();
    tw.PointerMove({640, 360});
    tw.Step();
    tw.PointerUp({640, 360});
    tw.Step();
    // Went down elsewhere: no down, drag or up for the box, but it hears the pointer pass.
    EXPECT_EQ(PointerProbe::Of("box"), (Events{"mouseEnter", "mouseExit"}));
}

TEST_F(WorldPointer, UiOnTopAndOtherFingersAndDisabledComponentsGetNoWorldEvents) {
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    Image& pause = MakeImage(canvas, "Pause", {0, 0}, {50, 50});
    tw.Tap({640, 360});
    EXPECT_EQ(PointerProbe::Of("box"), Events{});

    pause.GetObject().SetActive(false);
    tw.PointerDown({100, 100}, 0); // the primary pointer is elsewhere
    tw.Step();
    tw.PointerDown({640, 360}, 1);
    tw.Step();
    tw.PointerUp({640, 360}, 1);
    tw.PointerUp({100, 100}, 0);
    tw.Step();
    EXPECT_EQ(PointerProbe::Of("box"), Events{});

    probe->SetEnabled(false);
    tw.Tap({640, 360});
    EXPECT_EQ(PointerProbe::Of("box"), Events{});
    probe->SetEnabled(true);
    tw.Tap({640, 360});
    EXPECT_EQ(PointerProbe::Of("box"), (Events{"mouseEnter", "mouseDown", "mouseExit", "mouseUp"}));
}

} // namespace
} // namespace eng::test

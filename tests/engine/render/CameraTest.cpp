/*
 * Checks how a camera converts between screen pixels and world units, and which camera a world
 * reports as its main one. The mapping cases share one parameterized body that builds a fresh
 * world with a camera at the given place. Screen keeps its state between tests, so those that set
 * its size reset it before and after. The main camera test is one running sequence: each
 * expectation depends on the tags and switches left by the steps above it.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

struct MappingCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool portrait;
    Vec2 camera;
    // Pixels counted from the bottom-left corner, y upwards.
    Vec2 screen;
    Vec2 world;
};

class CameraMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(CameraMapping, ScreenAndWorldPointsMapBothWays) {
    const MappingCase& c = GetParam();
    Screen::Reset();
    Screen::SetSize(1920, 1080);
    if (c.portrait) Screen::SetOrientation(Orientation::Portrait);
    World world;
    Object& o = world.CreateObject("Camera");
    o.GetTransform().SetPosition({c.camera.x, c.camera.y, -10});
    Camera* cam = o.AddComponent<Camera>();

    // LandscapeMovedCamera: x 1060 is 100 pixels right of the centre at 960, one unit, so 2 + 1 =
    // 3.
    const Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    // Starts from the table's world point, not from w, so errors in the two directions cannot
    // cancel out.
    const Vec2 back = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    Screen::Reset();
}

// 1920 x 1080 with the default size 5.4: 100 pixels per unit. Portrait turns it to 1080 x 1920, still
// 10.8 units high, so 1920 / 10.8 = 177.78 pixels per unit.
INSTANTIATE_TEST_SUITE_P(Orientations, CameraMapping,
                         ::testing::Values(MappingCase{"LandscapeCentre", false, {0, 0}, {960, 540}, {0, 0}},
                                           MappingCase{"LandscapeBottomLeft", false, {0, 0}, {0, 0}, {-9.6f, -5.4f}},
                                           MappingCase{"LandscapeTopRight", false, {0, 0}, {1920, 1080}, {9.6f, 5.4f}},
                                           MappingCase{"LandscapeMovedCamera", false, {2, -1}, {1060, 540}, {3, -1}},
                                           MappingCase{"PortraitCentre", true, {0, 0}, {540, 960}, {0, 0}},
                                           MappingCase{"PortraitTop", true, {0, 0}, {540, 1920}, {0, 5.4f}},
                                           MappingCase{"PortraitBottomLeft", true, {0, 0}, {0, 0}, {-3.0375f, -5.4f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, DefaultSizeShowsTheReferenceScreenAtOneHundredPixelsPerUnit) {
    Screen::Reset();
    Screen::SetSize(1920, 1080);
    World world;
    Camera* cam = world.CreateObject("Camera").AddComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.4f);
    // 1080 pixels over 2 * 5.4 units of height; half the width is then 960 / 100 = 9.6.
    EXPECT_NEAR(cam->PixelsPerUnit(), 100.0f, 1e-3f);
    EXPECT_NEAR(cam->HalfWidth(), 9.6f, 1e-4f);
    Screen::Reset();
}

TEST(Camera, TheMainCameraFollowsTagsSwitchesAndDestruction) {
    World world;
    Object& a = world.CreateObject("A");
    Camera* first = a.AddComponent<Camera>();
    Object& b = world.CreateObject("B");
    Camera* second = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::MainOf(world), first) << "no tag: the first in scene order";
    b.SetTag("MainCamera");
    EXPECT_EQ(Camera::MainOf(world), second) << "the tagged one";
    a.SetTag("MainCamera");
    EXPECT_EQ(Camera::MainOf(world), first) << "two tagged: the first in scene order";
    a.SetActive(false);
    EXPECT_EQ(Camera::MainOf(world), second) << "an inactive object's camera does not count";
    second->SetEnabled(false);
    EXPECT_EQ(Camera::MainOf(world), nullptr);
    // Enabled again so that the null below comes from the destruction, not from the switch; a is
    // still inactive.
    second->SetEnabled(true);
    world.Destroy(b);
    world.Step(0.02f);
    EXPECT_EQ(Camera::MainOf(world), nullptr) << "a destroyed camera is gone";
    World other;
    other.CreateObject("C").AddComponent<Camera>();
    a.SetActive(true);
    EXPECT_EQ(Camera::MainOf(world), first) << "each world has its own cameras";
}

} // namespace
} // namespace eng

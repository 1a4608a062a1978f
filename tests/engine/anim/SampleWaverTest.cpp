#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/ArmatureViewer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace eng {
namespace {

// The sample armature in the viewer, drawn off-screen at 1280 x 720.
class SampleWaver : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        Log::Clear();
        ArmatureData::ClearCache();
        Sprite::ClearCache();
        world = std::make_unique<World>();
        render = &world->InstallSys(std::make_unique<RenderSystem>(RenderConfig{}));
    }
    void TearDown() override {
        world.reset();
        Screen::Reset();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world->Step(1.0f / 60);
    }
    // The screen pixel of a point given in a slot part's own SVG pixels (from its top-left).
    Vec2 ScreenOfPart(Armature& a, const char* slot, Vec2 pivotPx, Vec2 partPx) {
        Object* o = a.SlotObject(slot);
        const Vec3 local{(partPx.x - pivotPx.x) / 100, (pivotPx.y - partPx.y) / 100, 0};
        return Camera::Main()->WorldToScreenPoint(o->GetTransform().TransformPoint(local));
    }

    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
};

bool Near(Color c, unsigned rgb) {
    const Color e = Color::Hex(rgb);
    return std::abs(c.r - e.r) < 0.04f && std::abs(c.g - e.g) < 0.04f && std::abs(c.b - e.b) < 0.04f;
}

TEST_F(SampleWaver, FileHasTheFigureAndItsTwoAnimations) {
    auto data = ArmatureData::Load("SampleWaver");
    ASSERT_TRUE(data);
    for (const char* bone : {"root", "body", "head", "armL", "armR"}) EXPECT_GE(data->FindBone(bone), 0) << bone;
    ASSERT_TRUE(data->FindAnimation("Wave"));
    ASSERT_TRUE(data->FindAnimation("Idle"));
    EXPECT_EQ(data->FindAnimation("Idle")->playTimes, 0);
    for (const auto& slot : data->slots)
        for (const auto& d : slot.displays) EXPECT_TRUE(Sprite::Load(d.sprite)) << d.sprite;
}

TEST_F(SampleWaver, ViewerDrawsItAndCyclesItsAnimations) {
    ASSERT_EQ(RunArmatureViewer(*world, "SampleWaver"), 0);
    auto* a = world->FindComponent<Armature>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->LastAnimationName(), "Idle");
    world->Step(1.0f / 60);
    render->DrawFrame(*world);

    const char* env = std::getenv("LH_ARMATURE_SHOT");
    const std::filesystem::path shot =
        env && *env ? std::filesystem::path(env) : std::filesystem::path(::testing::TempDir()) / "sample-waver.png";
    ASSERT_TRUE(render->SaveScreenshot(shot));
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();

    // The parts land where the rig puts them: the sun badge on the shirt, the shirt, the face, the
    // hands at the ends of the arms, and the cream background around.
    EXPECT_TRUE(Near(render->PixelAt(ScreenOfPart(*a, "body", {80, 166}, {80, 74})), 0xFFCB3D));
    EXPECT_TRUE(Near(render->PixelAt(ScreenOfPart(*a, "body", {80, 166}, {48, 60})), 0x4FA8EE));
    EXPECT_TRUE(Near(render->PixelAt(ScreenOfPart(*a, "head", {75, 130}, {40, 110})), 0xFFDCC0));
    EXPECT_TRUE(Near(render->PixelAt(ScreenOfPart(*a, "armR", {30, 28}, {30, 98})), 0xFFDCC0));
    EXPECT_TRUE(Near(render->PixelAt(ScreenOfPart(*a, "eyes", {42, 22}, {22, 26})), 0x4A2C2A));
    EXPECT_TRUE(Near(render->PixelAt({20, 700}), 0xFFF4DE));

    // Idle once (2 s), then Wave twice (1.6 s each), then Idle again.
    Run(2.1f);
    EXPECT_EQ(a->LastAnimationName(), "Wave");
    Run(0.4f);
    // A third of the way through a wave the right hand is up beside the head, the eyes happy.
    const Vec3 hand = a->SlotObject("armR")->GetTransform().TransformPoint({0, -0.7f, 0});
    const Vec3 chin = a->SlotObject("head")->GetTransform().Position();
    EXPECT_GT(hand.y, chin.y + 0.1f);
    EXPECT_GT(hand.x, chin.x + 0.6f);
    EXPECT_EQ(a->SlotDisplayIndex("eyes"), 2);
    render->DrawFrame(*world);
    EXPECT_TRUE(Near(render->PixelAt(Camera::Main()->WorldToScreenPoint(hand)), 0xFFDCC0));
    ASSERT_TRUE(render->SaveScreenshot(shot.parent_path() / (shot.stem().string() + "-wave.png")));
    Run(2.9f);
    EXPECT_EQ(a->LastAnimationName(), "Idle");
}

TEST_F(SampleWaver, ViewerReportsAMissingArmature) {
    EXPECT_EQ(RunArmatureViewer(*world, "NoSuchFigure"), 1);
    EXPECT_FALSE(Log::Errors().empty());
}

} // namespace
} // namespace eng

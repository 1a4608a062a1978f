/*
 * Draws a skeletal figure through a canvas and checks the result by reading pixels back. The
 * fixture installs a renderer, lays a blue backdrop under the figure and steps the world; each
 * test then takes a screenshot, which has to come before the pixels are read, and looks for the
 * figure's yellow or the backdrop's blue.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Armature.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/ArmatureImage.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

// A canvas with a full-screen backdrop and, drawn after it, the mascot standing in the middle.
struct FigureOnCanvas : ::testing::Test {
    TestWorld tw;
    eng::RenderSystem* render = nullptr;
    eng::Armature* rig = nullptr;
    FigureOnCanvas() {
        // The world takes ownership of the render system; the fixture keeps only a plain pointer
        // for screenshots and pixels.
        render = &tw->InstallSys(std::make_unique<eng::RenderSystem>(eng::RenderConfig{}));
        eng::Object& camera = tw.Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<eng::Camera>();
        eng::Object& canvas = tw.Create("Canvas");
        canvas.AddComponent<eng::RectTransform>();
        canvas.AddComponent<eng::Canvas>();
        eng::Object& backdrop = tw.Create("Backdrop", &canvas);
        auto* br = backdrop.AddComponent<eng::RectTransform>();
        // Anchors on opposite corners with no extra size make the backdrop fill the canvas.
        br->SetAnchors({0, 0}, {1, 1});
        br->sizeDelta = {0, 0};
        backdrop.AddComponent<eng::Image>()->color = eng::Color::Hex(0x8ED6F5);
        eng::Object& figure = tw.Create("Figure", &canvas);
        auto* fr = figure.AddComponent<eng::RectTransform>();
        // The pivot is at the bottom middle, so the y of -250 places the feet, and the height of
        // 440 reaches up to 190.
        fr->pivot = {0.5f, 0};
        fr->anchoredPosition = {0, -250};
        fr->sizeDelta = {420, 440};
        figure.AddComponent<ArmatureImage>();
        eng::Object& r = tw.Create("Rig", &figure);
        // Enlarges the rig a hundredfold, from its own small units to the canvas's.
        r.GetTransform().SetLocalScale({100, 100, 1});
        rig = r.AddComponent<eng::Armature>();
        rig->SetArmature("Mascot");
        tw.Step(2);
    }
    // True when some pixel around the middle of the screen is the mascot's yellow.
    bool SeesTheMascot() {
        // Samples every eighth pixel, 20 by 30 points. The backdrop 0x8ED6F5 cannot match: its red
        // is about 0.56, below 0.9, and its blue about 0.96, above 0.4.
        for (int y = 220; y < 460; y += 8)
            for (int x = 560; x < 720; x += 8) {
                const eng::Color c = render->PixelAt({static_cast<float>(x), static_cast<float>(y)});
                if (c.r > 0.9f && c.g > 0.6f && c.g < 0.9f && c.b < 0.4f) return true;
            }
        return false;
    }
};

TEST_F(FigureOnCanvas, IsDrawnInTheCanvasOverTheImagesBeforeItAndNotInTheWorld) {
    // With the slots' own renderers off, the yellow found below can only come through the canvas.
    for (const std::string& slot : rig->SlotNames())
        EXPECT_FALSE(rig->SlotObject(slot)->GetComponent<eng::SpriteRenderer>()->Enabled()) << slot;
    const auto shot = std::filesystem::temp_directory_path() / "lh-armature-image.png";
    ASSERT_TRUE(render->SaveScreenshot(shot));
    // The body's yellow shows in the middle of the screen, over the blue backdrop.
    EXPECT_TRUE(SeesTheMascot());
    // Beside the figure the backdrop shows.
    const eng::Color side = render->PixelAt({100, 300});
    EXPECT_GT(side.b, 0.8f);
    std::filesystem::remove(shot);
}

TEST_F(FigureOnCanvas, FollowsTheGraphicsColourAndHidesWithItsObject) {
    auto* image = tw->Find("Figure")->GetComponent<ArmatureImage>();
    image->color = {1, 1, 1, 0};
    const auto shot = std::filesystem::temp_directory_path() / "lh-armature-image-hidden.png";
    ASSERT_TRUE(render->SaveScreenshot(shot));
    EXPECT_FALSE(SeesTheMascot()) << "a transparent figure lets the backdrop through";
    // White again, so the second check depends on the inactive object alone and not on the
    // transparent colour.
    image->color = eng::Color::White();
    tw->Find("Figure")->SetActive(false);
    ASSERT_TRUE(render->SaveScreenshot(shot));
    EXPECT_FALSE(SeesTheMascot());
    std::filesystem::remove(shot);
}

} // namespace

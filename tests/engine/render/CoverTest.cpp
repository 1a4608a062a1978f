// Renderers hidden under an opaque picture over the whole output are left out of frames.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

// A room larger than the screen (2520 x 1440, drawn 1680 x 960), an opaque sky over the whole screen
// (1920 x 1080, drawn 1280 x 720: one solid rectangle, so known to be opaque before it is made), and a
// ball over the sky.
class CoverTest : public RenderFixture {
protected:
    void Build(bool everyFrame, float skyAlpha = 1) {
        if (everyFrame) DrawEveryFrame();
        room = Svg("room", 2520, 1440, "#FF0000", "#00FF00");
        roomRenderer = Add("room", room, 0);
        sky = Add("sky", SolidSvg("sky", 1920, 1080, "#0000FF"), 1);
        sky->color = {1, 1, 1, skyAlpha};
        Add("ball", Svg("ball", 120, 120, "#FFFFFF"), 2);
    }
    std::filesystem::path SolidSvg(const std::string& name, int w, int h, const std::string& colour) {
        auto file = m_dir / (name + ".svg");
        std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "'><rect x='0' y='0' width='"
                            << w << "' height='" << h << "' fill='" << colour << "'/></svg>";
        return file;
    }
    SpriteRenderer* Add(const std::string& name, const std::filesystem::path& file, int order) {
        Object& o = world->CreateObject(name);
        auto* r = o.AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::FromFile(file));
        r->sortingOrder = order;
        return r;
    }
    std::vector<Color> Pixels() {
        std::vector<Color> out;
        for (int y = 0; y < 720; y += 7)
            for (int x = 0; x < 1280; x += 7) out.push_back(render->PixelAt({static_cast<float>(x), static_cast<float>(y)}));
        out.push_back(render->PixelAt({1279, 719}));
        return out;
    }
    std::filesystem::path room;
    SpriteRenderer* roomRenderer = nullptr;
    SpriteRenderer* sky = nullptr;
};

TEST_F(CoverTest, AHiddenRendererIsLeftOutAndTheFrameIsTheOneWithoutIt) {
    for (bool everyFrame : {false, true}) {
        SCOPED_TRACE(everyFrame ? "frames drawn as they come" : "exact frames");
        Build(everyFrame);
        for (int f = 0; f < 3; ++f) world->Step(1.0f / 60);
        if (!everyFrame) render->DrawFrame(*world);
        EXPECT_GT(render->HiddenRenderersSkipped(), 0);
        const std::vector<Color> covered = Pixels();
        roomRenderer->GetObject().SetActive(false);
        world->Step(1.0f / 60);
        if (!everyFrame) render->DrawFrame(*world);
        EXPECT_TRUE(Pixels() == covered);
        EXPECT_EQ(ColourAt({5, 5}), 'b');
    }
}

TEST_F(CoverTest, WhatDoesNotCoverEverythingOpaquelyHidesNothing) {
    Build(true, 0.99f); // a sky the room shows through, faintly
    for (int f = 0; f < 3; ++f) world->Step(1.0f / 60);
    EXPECT_EQ(render->HiddenRenderersSkipped(), 0);
    const Color through = render->PixelAt({5, 5});
    EXPECT_GT(through.r, 0.0f) << "the room's red under the sky";

    // Opaque again, but moved a pixel and a half to the left: the last column is the room's.
    sky->color = Color::White();
    sky->GetTransform().SetPosition({-1.5f * 10.8f / 720, 0, 0});
    for (int f = 0; f < 3; ++f) world->Step(1.0f / 60);
    EXPECT_EQ(render->HiddenRenderersSkipped(), 0);
    EXPECT_EQ(ColourAt({1279.5f, 360}), 'g') << "the room's right half shows in the last column";
}

TEST_F(CoverTest, TheFirstFrameDoesNotWaitForHiddenPicturesWhichAreReadyWhenTheCoverGoes) {
    Build(true);
    world->Step(1.0f / 60);
    EXPECT_EQ(render->Textures().Find(room, 1680, 960), nullptr) << "not made for the first frame";
    EXPECT_EQ(ColourAt({5, 5}), 'b');
    // Made in the background from the next frame on.
    for (int f = 0; f < 400 && !render->Textures().Find(room, 1680, 960); ++f) {
        world->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(render->Textures().Find(room, 1680, 960), nullptr);
    const size_t made = render->Textures().Rasterisations();
    sky->GetObject().SetActive(false);
    world->Step(1.0f / 60);
    EXPECT_EQ(render->Textures().Rasterisations(), made) << "the room was there when the sky went";
    EXPECT_EQ(ColourAt({5, 5}), 'r');
    EXPECT_EQ(ColourAt({1275, 715}), 'g');
}

} // namespace
} // namespace eng::test

// The still bottom of frames drawn as they come, put back as one copy.
#include "engine/render/StillLayer.h"

#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace eng::test {
namespace {

// A room of translucent layers over a background, and a ball on top that moves round a loop of 35 frames.
class StillLayerTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        DrawEveryFrame();
        Add("wall", Svg("wall", 1280, 720, "#336699"), {0, 0}, 0);
        shade = Add("shade", Svg("shade", 600, 300, "#FF0000", "#00FF00"), {-2, 0}, 1);
        shade->color = {1, 1, 1, 0.5f};
        Add("rug", Svg("rug", 400, 200, "#0000FF"), {3, -1}, 2);
        ball = Add("ball", Svg("ball", 120, 120, "#FFFFFF"), {0, 0}, 5);
    }
    SpriteRenderer* Add(const std::string& name, const std::filesystem::path& file, Vec2 at, int order) {
        Object& o = world->CreateObject(name);
        o.GetTransform().SetPosition({at.x, at.y, 0});
        auto* r = o.AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::FromFile(file));
        r->sortingOrder = order;
        return r;
    }
    void Frame(int f) {
        const float a = 6.2831853f * static_cast<float>(f % 35) / 35;
        ball->GetTransform().SetPosition({3 * std::cos(a), 2 * std::sin(a), 0});
        world->Step(1.0f / 60);
    }
    std::vector<Color> Pixels() {
        std::vector<Color> out;
        for (int y = 1; y < 720; y += 3)
            for (int x = 1; x < 1280; x += 3) out.push_back(render->PixelAt({static_cast<float>(x), static_cast<float>(y)}));
        return out;
    }
    SpriteRenderer* shade = nullptr;
    SpriteRenderer* ball = nullptr;
};

TEST_F(StillLayerTest, ThePutBackLayerGivesTheFrameDrawingItWouldGive) {
    Frame(0);
    Frame(1);
    const std::vector<Color> drawn = Pixels(); // the ball at step 1, everything drawn
    ASSERT_EQ(render->StillRenderers(), 0u);
    for (int f = 2; f <= 36; ++f) Frame(f);
    EXPECT_EQ(render->StillRenderers(), 3u) << "wall, shade and rug; never the ball above them";
    EXPECT_TRUE(Pixels() == drawn) << "frame 36 has the ball where frame 1 had it";
}

TEST_F(StillLayerTest, AChangeInTheLayerShowsAtOnceAndTheLayerFormsAgainAfterwards) {
    for (int f = 0; f < 30; ++f) Frame(f);
    ASSERT_EQ(render->StillRenderers(), 3u);
    // The shade moves two units left: where its right half was, the wall shows again.
    const Vec2 wasShade{650, 360}; // clear of the ball and the rug
    const Color wall = Color::Hex(0x336699);
    ASSERT_GT(std::fabs(render->PixelAt(wasShade).g - wall.g), 0.1f);
    shade->GetTransform().SetPosition({-4, 0, 0});
    Frame(30);
    const Color after = render->PixelAt(wasShade);
    EXPECT_NEAR(after.r, wall.r, 0.01f);
    EXPECT_NEAR(after.g, wall.g, 0.01f);
    EXPECT_NEAR(after.b, wall.b, 0.01f);
    EXPECT_LT(render->StillRenderers(), 3u);
    const std::vector<Color> moved = Pixels();
    for (int f = 31; f <= 65; ++f) Frame(f);
    EXPECT_EQ(render->StillRenderers(), 3u);
    EXPECT_TRUE(Pixels() == moved) << "frame 65 has the ball where frame 30 had it";

    // Moving the rug under the ball leaves only what lies below it in the layer.
    auto* rug = world->Find("rug");
    ASSERT_NE(rug, nullptr);
    for (int f = 66; f < 96; ++f) {
        rug->GetTransform().SetPosition({3.0f + 0.01f * f, -1, 0});
        Frame(f);
    }
    EXPECT_EQ(render->StillRenderers(), 2u);
}

} // namespace
} // namespace eng::test

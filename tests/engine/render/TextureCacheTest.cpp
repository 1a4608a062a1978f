// The texture cache's memory budget.
#include "engine/render/TextureCache.h"
#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace eng::test {
namespace {

class TextureCacheTest : public RenderFixture {};

// 100 x 100 rasters are 40,000 bytes each; the budget holds two of them.
TEST_F(TextureCacheTest, ANewRasterOverTheBudgetDropsTheOldestUnusedOnesButNeverOneDrawnThisFrameOrTheLast) {
    const auto a = Svg("a", 100, 100, "#FF0000"), b = Svg("b", 100, 100, "#00FF00"), c = Svg("c", 100, 100, "#0000FF");
    TextureCache& cache = render->Textures();
    cache.SetBudget(80000);
    cache.BeginFrame();
    ASSERT_NE(cache.Get(a, 100, 100), nullptr);
    cache.BeginFrame();
    ASSERT_NE(cache.Get(b, 100, 100), nullptr);
    cache.BeginFrame();
    cache.Get(b, 100, 100);
    // a was last drawn two frames ago: c takes its place at once, not at the next frame's start.
    const Texture* third = cache.Get(c, 100, 100);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(cache.Bytes(), 80000u);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Rasterisations(), 3u);
    cache.Get(b, 100, 100);
    cache.Get(c, 100, 100);
    EXPECT_EQ(cache.Rasterisations(), 3u) << "what this frame draws stays";

    // A frame that draws more than the budget still gets every picture; the excess goes later.
    cache.Get(a, 100, 100);
    EXPECT_EQ(cache.Rasterisations(), 4u);
    EXPECT_EQ(cache.Bytes(), 120000u);
    cache.BeginFrame();
    cache.Get(a, 100, 100);
    EXPECT_EQ(cache.Bytes(), 120000u) << "b and c were drawn last frame";
    cache.BeginFrame();
    EXPECT_EQ(cache.Bytes(), 80000u) << "b and c were drawn two frames ago; one of them goes";
    EXPECT_EQ(cache.Rasterisations(), 4u);
}

TEST_F(TextureCacheTest, ARasterKeepsItsColoursWhenConvertedForDrawing) {
    const auto file = Svg("halves", 64, 32, "#FF0000", "#0000FF");
    auto* tex = render->Textures().Get(file, 64, 32);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 64);
    EXPECT_TRUE(tex->Opaque());
    auto sprite = Sprite::FromFile(file);
    ASSERT_NE(sprite, nullptr);
    // Drawn 1:1 at the centre of the default view: red on the left of the centre, blue on the right.
    Object& o = world->CreateObject("halves");
    o.AddComponent<SpriteRenderer>()->SetSprite(sprite);
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({625, 360}), 'r');
    EXPECT_EQ(ColourAt({655, 360}), 'b');
}

} // namespace
} // namespace eng::test

// The texture cache's memory budget.
#include "engine/render/TextureCache.h"
#include <algorithm>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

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

// Waits for the background thread, storing what it finished as frames do (at most two seconds).
void StoreFinished(TextureCache& cache) {
    for (int i = 0; i < 200 && cache.PendingRasters() > 0; ++i) {
        SDL_Delay(10);
        cache.BeginFrame();
    }
    ASSERT_EQ(cache.PendingRasters(), 0u);
}

TEST_F(TextureCacheTest, ARasterMadeAheadStaysUntilItIsDrawnOrLetGo) {
    const auto a = Svg("a", 100, 100, "#FF0000"), b = Svg("b", 100, 100, "#00FF00"), c = Svg("c", 100, 100, "#0000FF");
    TextureCache& cache = render->Textures();
    cache.SetBudget(80000); // two 100 x 100 rasters
    ASSERT_TRUE(cache.Prefetch(a, 100, 100));
    EXPECT_FALSE(cache.Prefetch(b, 100, 100)) << "no more than half the budget is made ahead";
    StoreFinished(cache);
    // Frames that draw other pictures (a loading screen) do not push it out.
    for (int i = 0; i < 6; ++i) {
        cache.BeginFrame();
        cache.Get(i % 2 ? b : c, 100, 100);
    }
    const size_t made = cache.Rasterisations();
    ASSERT_NE(cache.Get(a, 100, 100), nullptr);
    EXPECT_EQ(cache.Rasterisations(), made) << "still there when its scene draws it";

    // Drawn once, it is an ordinary raster again; so is one let go without being drawn.
    ASSERT_TRUE(cache.Prefetch(b, 100, 100) || cache.Find(b, 100, 100));
    cache.ReleaseHeld();
    ASSERT_TRUE(cache.Prefetch(c, 100, 100) || cache.Find(c, 100, 100));
    StoreFinished(cache);
    cache.ReleaseHeld();
    for (int i = 0; i < 4; ++i) {
        cache.BeginFrame();
        cache.Get(b, 100, 100);
        cache.Get(c, 100, 100);
    }
    EXPECT_EQ(cache.Find(a, 100, 100), nullptr) << "evicted by the usual rule";
}

TEST_F(TextureCacheTest, NearFindsTheClosestHeldSizeWithinAQuarterAndForgetsEvictedOnes) {
    const auto a = Svg("a", 100, 100, "#FF0000"), b = Svg("b", 100, 100, "#00FF00");
    TextureCache& cache = render->Textures();
    for (int side : {60, 90, 130}) ASSERT_NE(cache.Get(a, side, side), nullptr);
    int w = 0, h = 0;
    struct Case {
        int width, height, nearW; // nearW 0: none
    } cases[] = {{100, 100, 90},  {118, 118, 130}, {90, 90, 90}, {62, 62, 60},
                 {160, 160, 130}, {180, 180, 0},   {40, 40, 0},  {100, 200, 0}};
    for (const Case& c : cases) {
        const Texture* t = cache.Near(a, c.width, c.height, w, h);
        EXPECT_EQ(t != nullptr, c.nearW != 0) << c.width << "x" << c.height;
        if (t) EXPECT_EQ(w, c.nearW) << c.width << "x" << c.height;
    }
    EXPECT_EQ(cache.Near(b, 100, 100, w, h), nullptr) << "another file";

    cache.SetBudget(1);
    for (int i = 0; i < 3; ++i) cache.BeginFrame();
    cache.Get(b, 100, 100); // evicts every raster of a
    EXPECT_EQ(cache.Near(a, 90, 90, w, h), nullptr);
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

namespace eng::test {
namespace {

// Frames drawn as they come (every frame drawn, as a window draws).
class BackgroundRasterTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        DrawEveryFrame();
    }
    // Steps until the background thread has stored what it was asked for (at most two seconds).
    void StepUntilStored() {
        for (int i = 0; i < 200 && render->Textures().PendingRasters() > 0; ++i) {
            SDL_Delay(10);
            world->Step(1.0f / 60);
        }
        ASSERT_EQ(render->Textures().PendingRasters(), 0u);
    }
    // Length of the red run through the centre row.
    int RedAcrossCentre() {
        int n = 0;
        for (int x = 0; x < 1280; ++x) n += ColourAt({static_cast<float>(x), 360}) == 'r';
        return n;
    }
};

TEST_F(BackgroundRasterTest, ANewSizeOfAShownPictureIsMadeInTheBackgroundAndTheLastOneStretchedMeanwhile) {
    Object& o = world->CreateObject("square");
    o.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(Svg("square", 150, 150, "#FF0000")));
    world->Step(1.0f / 60);
    TextureCache& cache = render->Textures();
    EXPECT_EQ(cache.Rasterisations(), 1u) << "a picture's first size is made at once";
    EXPECT_NEAR(RedAcrossCentre(), 100, 1); // 150 px at 100 px a unit, 66.67 px a unit on screen

    o.GetTransform().SetLocalScale({2, 2, 1});
    world->Step(1.0f / 60);
    EXPECT_EQ(cache.Rasterisations(), 1u) << "the frame did not wait for the new size";
    EXPECT_EQ(cache.PendingRasters(), 1u);
    EXPECT_NEAR(RedAcrossCentre(), 200, 2) << "the last raster, stretched, fills the new size";

    // A changing size asks for a step of the size ladder first, then the exact size once it holds.
    StepUntilStored();
    world->Step(1.0f / 60);
    StepUntilStored();
    const size_t made = cache.Rasterisations();
    EXPECT_GE(made, 2u);
    EXPECT_LE(made, 3u);
    world->Step(1.0f / 60);
    EXPECT_EQ(cache.Rasterisations(), made) << "the new size is drawn from its own raster from now on";
    EXPECT_EQ(cache.PendingRasters(), 0u);
    EXPECT_NEAR(RedAcrossCentre(), 200, 1);

    // A screenshot (a direct draw) waits for every size it draws.
    o.GetTransform().SetLocalScale({3, 3, 1});
    render->DrawFrame(*world);
    EXPECT_EQ(cache.PendingRasters(), 0u);
    EXPECT_GE(cache.Rasterisations(), 3u);
    EXPECT_NEAR(RedAcrossCentre(), 300, 1);
}

TEST_F(BackgroundRasterTest, APictureNotShownYetIsDrawnFromACloseSizeAtOnceAndGetsItsOwnInTheBackground) {
    TextureCache& cache = render->Textures();
    const auto file = Svg("square", 150, 150, "#FF0000");
    ASSERT_NE(cache.Get(file, 90, 90), nullptr); // made ahead at the size of an earlier visit
    Object& o = world->CreateObject("square");
    o.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(file));
    world->Step(1.0f / 60);
    EXPECT_EQ(cache.Rasterisations(), 1u) << "the first frame did not wait";
    EXPECT_EQ(cache.PendingRasters(), 1u);
    EXPECT_NEAR(RedAcrossCentre(), 100, 1) << "stretched to the size it is drawn at";
    StepUntilStored();
    world->Step(1.0f / 60);
    EXPECT_EQ(cache.Rasterisations(), 2u);
    EXPECT_NE(cache.Find(file, 100, 100), nullptr) << "its own size, made meanwhile";

    // Far from every size at hand, and in a screenshot, a new picture waits for its own size.
    const auto far = Svg("far", 150, 150, "#FF0000");
    ASSERT_NE(cache.Get(far, 60, 60), nullptr);
    o.GetComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(far));
    Object& shot = world->CreateObject("shot");
    const auto other = Svg("shot", 150, 150, "#00FF00");
    ASSERT_NE(cache.Get(other, 90, 90), nullptr);
    shot.GetTransform().SetLocalPosition({20, 0, 0}); // off the screen's middle row
    shot.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(other));
    const size_t before = cache.Rasterisations();
    render->DrawFrame(*world);
    EXPECT_EQ(cache.Rasterisations(), before + 2);
    EXPECT_NE(cache.Find(far, 100, 100), nullptr);
    EXPECT_NE(cache.Find(other, 100, 100), nullptr);
    EXPECT_EQ(cache.PendingRasters(), 0u);
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

using StretchTest = BackgroundRasterTest;

// A picture four screens wide, stretched from a raster capped at 512 px: live frames copy only the
// part that lands on the output, and it lands where the whole copy does.
TEST_F(StretchTest, APictureFarWiderThanTheOutputLandsWhereTheWholeCopyWould) {
    render->SetMaxRasterSide(512);
    Object& o = world->CreateObject("band");
    o.GetTransform().SetPosition({-3, 0, 0}); // red | blue boundary 200 px left of the centre
    o.GetTransform().SetLocalScale({40, 40, 1});
    o.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(Svg("band", 200, 20, "#FF0000", "#0000FF")));
    auto boundary = [&] {
        int x = 0;
        while (x < 1280 && ColourAt({static_cast<float>(x), 360}) == 'r') ++x;
        return x;
    };
    world->Step(1.0f / 60); // a live frame
    const int live = boundary();
    EXPECT_EQ(ColourAt({1279, 360}), 'b');
    render->DrawFrame(*world); // as a screenshot draws it: the whole copy
    const int whole = boundary();
    EXPECT_NEAR(whole, 440, 2);
    EXPECT_NEAR(live, whole, 1);
    EXPECT_EQ(ColourAt({1279, 360}), 'b');
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

TEST_F(TextureCacheTest, TheFirstFrameRasterisesItsPicturesSideBySideAndDrawsThemAllOnce) {
    const char* colours[] = {"#FF0000", "#00FF00", "#0000FF"};
    for (int i = 0; i < 3; ++i) {
        Object& o = world->CreateObject("picture" + std::to_string(i));
        o.GetTransform().SetPosition({-4.0f + 4.0f * i, 0, 0});
        o.GetTransform().SetLocalScale({1.0f + i, 1.0f + i, 1});
        o.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(Svg("p" + std::to_string(i), 90, 90, colours[i])));
    }
    render->DrawFrame(*world);
    EXPECT_EQ(render->Textures().Rasterisations(), 3u) << "the first pass asked for exactly the sizes the frame drew";
    std::vector<char> first;
    for (int x = 0; x < 1280; x += 4) first.push_back(ColourAt({static_cast<float>(x), 360}));
    EXPECT_EQ(std::count(first.begin(), first.end(), 'r'), 15); // 60 px
    EXPECT_EQ(std::count(first.begin(), first.end(), 'g'), 30); // 120 px
    EXPECT_EQ(std::count(first.begin(), first.end(), 'b'), 45); // 180 px
    render->DrawFrame(*world);
    std::vector<char> second;
    for (int x = 0; x < 1280; x += 4) second.push_back(ColourAt({static_cast<float>(x), 360}));
    EXPECT_EQ(first, second);
    EXPECT_EQ(render->Textures().Rasterisations(), 3u);
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

using TurnTest = BackgroundRasterTest;

// A picture swinging to and fro between 10 and 20 degrees, a tenth of a degree a frame.
TEST_F(TurnTest, ASwingingPictureIsDrawnFromCopiesKeptPerHalfDegreeThatLandWhereTheExactTurnDoes) {
    Object& o = world->CreateObject("arm");
    o.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(Svg("arm", 300, 60, "#FF0000", "#0000FF")));
    auto swing = [&](int frame) {
        return 10.0f + static_cast<float>(frame % 200 < 100 ? frame % 100 : 100 - frame % 100) * 0.1f;
    };
    for (int f = 0; f < 400; ++f) {
        o.GetTransform().SetLocalEuler({0, 0, swing(f)});
        world->Step(1.0f / 60);
    }
    EXPECT_LE(render->Textures().TurnedCopies(), 21u + 2u) << "one copy per half degree of the swing, kept";
    EXPECT_GE(render->Textures().TurnedCopies(), 15u);

    o.GetTransform().SetLocalEuler({0, 0, 14.4f});
    world->Step(1.0f / 60);
    std::vector<char> live;
    for (int y = 300; y < 420; y += 3)
        for (int x = 520; x < 760; x += 3) live.push_back(ColourAt({static_cast<float>(x), static_cast<float>(y)}));
    render->DrawFrame(*world); // exact, as a screenshot
    std::vector<char> exact;
    for (int y = 300; y < 420; y += 3)
        for (int x = 520; x < 760; x += 3) exact.push_back(ColourAt({static_cast<float>(x), static_cast<float>(y)}));
    size_t differ = 0;
    for (size_t i = 0; i < live.size(); ++i) differ += live[i] != exact[i];
    EXPECT_LE(differ, live.size() / 100) << "at most a pixel's shift along the edges";
    EXPECT_GT(std::count(live.begin(), live.end(), 'r'), 100);
}

} // namespace
} // namespace eng::test

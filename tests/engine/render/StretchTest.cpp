// The row-at-a-time stretch against SDL's own linear stretch.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/PixelStretch.h"

namespace eng::test {
namespace {

struct Case {
    int srcW, srcH, dstW, dstH;
    int x0, x1; // columns made; x1 0: all
};

SDL_Surface* Noise(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Every channel at its extremes now and then: 0 and 255 are where a rounding slip shows.
            const uint32_t v = rng();
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = v % 7 == 0 ? 0xFFFFFFFFu : v % 11 == 0 ? 0u : v;
        }
    return s;
}

TEST(Stretch, MakesWhatSdlsLinearStretchMakesToTheLastBit) {
#if !(defined(__x86_64__) || defined(_M_X64))
    GTEST_SKIP() << "SDL's stretch rounds differently off x86";
#endif
    const Case cases[] = {
        {30, 20, 44, 26, 0, 0},      // enlarged
        {30, 20, 18, 12, 0, 0},      // shrunk
        {64, 48, 64, 95, 0, 0},      // taller only
        {1680, 960, 1280, 720, 0, 0}, // a background shrunk to the output
        {700, 400, 1331, 761, 0, 0},  // a zoomed background, odd sizes
        {2, 1, 9, 5, 0, 0},           // the smallest picture taken: two columns, one row
        {5, 3, 2, 1, 0, 0},           // one output row
        {97, 61, 301, 190, 37, 38},   // one column of a window
        {97, 61, 301, 190, 0, 7},     // a window at the left edge (left padding), odd width
        {97, 61, 301, 190, 250, 301}, // at the right edge (right padding)
        {300, 200, 40, 31, 13, 27},   // inside a shrunk picture
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.srcW << "x" << c.srcH << " to " << c.dstW << "x" << c.dstH << " [" << c.x0 << ", "
                                          << c.x1 << ")");
        SDL_Surface* picture = Noise(c.srcW + 3, c.srcH + 2, ++seed); // a source rectangle inside a larger picture
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, c.dstW, c.dstH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect from{2, 1, c.srcW, c.srcH}, to{0, 0, c.dstW, c.dstH};
        ASSERT_EQ(SDL_SoftStretchLinear(picture, &from, sdl, &to), 0) << SDL_GetError();
        const int x1 = c.x1 ? c.x1 : c.dstW;
        pixels::Stretch stretch;
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) + picture->pitch) + 2;
        ASSERT_TRUE(stretch.Begin(src, picture->pitch, c.srcW, c.srcH, c.dstW, c.dstH, c.x0, x1));
        std::vector<uint32_t> row(static_cast<size_t>(x1 - c.x0));
        size_t differ = 0;
        for (int y = 0; y < c.dstH; ++y) {
            stretch.Row(y, row.data());
            const auto* expected = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sdl->pixels) + y * sdl->pitch);
            for (int x = c.x0; x < x1; ++x) differ += row[static_cast<size_t>(x - c.x0)] != expected[x];
        }
        EXPECT_EQ(differ, 0u);
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(picture);
    }
}

TEST(Stretch, RowsAskedForInAnyOrderAreTheSame) {
    SDL_Surface* picture = Noise(40, 30, 9);
    const auto* src = static_cast<const uint32_t*>(picture->pixels);
    pixels::Stretch down, scattered;
    ASSERT_TRUE(down.Begin(src, picture->pitch, 40, 30, 53, 71, 0, 53));
    ASSERT_TRUE(scattered.Begin(src, picture->pitch, 40, 30, 53, 71, 0, 53));
    std::vector<std::vector<uint32_t>> rows(71, std::vector<uint32_t>(53));
    for (int y = 0; y < 71; ++y) down.Row(y, rows[static_cast<size_t>(y)].data());
    std::vector<uint32_t> row(53);
    for (int y : {70, 0, 35, 36, 34, 1, 69, 35}) {
        scattered.Row(y, row.data());
        EXPECT_EQ(row, rows[static_cast<size_t>(y)]) << "row " << y;
    }
    SDL_FreeSurface(picture);
}

TEST(Stretch, RefusesSizesItCannotStretch) {
    const uint32_t pixel[4] = {};
    pixels::Stretch s;
    EXPECT_FALSE(s.Begin(pixel, 4, 1, 1, 10, 10, 0, 10)) << "one source column";
    EXPECT_FALSE(s.Begin(pixel, 8, 2, 1, 0, 10, 0, 0)) << "nothing to make";
    EXPECT_FALSE(s.Begin(pixel, 8, 2, 1, 10, 10, 5, 11)) << "a window past the right edge";
    EXPECT_FALSE(s.Begin(pixel, 8, 2, 1, 10, 10, 6, 6)) << "an empty window";
    EXPECT_FALSE(s.Begin(pixel, 8, 2, 1, 70000, 10, 0, 10)) << "wider than SDL stretches";
    EXPECT_FALSE(s.Begin(nullptr, 8, 2, 1, 10, 10, 0, 10));
    EXPECT_TRUE(s.Begin(pixel, 8, 2, 1, 10, 10, 0, 10));
}

} // namespace
} // namespace eng::test

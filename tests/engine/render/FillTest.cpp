// Translucent fills drawn straight into an off-screen surface against SDL's own blend.
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/RenderContext.h"

namespace eng::test {
namespace {

struct Fill {
    float x, y, w, h;
    Color colour;
    bool clip;
};

// Every value of every channel, alpha included, appears under the fills: pixel (x, y) holds
// x in blue, y in green, x ^ y in red and (x + 3 * y) in alpha.
std::vector<uint32_t> Draw(const std::vector<Fill>& fills, bool direct) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                (static_cast<uint32_t>((x + 3 * y) & 255) << 24) | (static_cast<uint32_t>(x ^ y) << 16) | (y << 8) | x;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    RenderContext c;
    c.Begin(r, nullptr, 256, 256, {}, 100, true);
    if (direct) c.SetSoftwareTarget(s);
    for (const Fill& f : fills) {
        if (f.clip) c.SetClipRect(40.5f, 30.2f, 100, 90);
        c.FillRect(f.x, f.y, f.w, f.h, f.colour);
        if (f.clip) c.ClearClipRect();
    }
    SDL_RenderFlush(r);
    std::vector<uint32_t> out(256 * 256);
    for (int y = 0; y < 256; ++y) std::memcpy(&out[y * 256], static_cast<uint8_t*>(s->pixels) + y * s->pitch, 256 * 4);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return out;
}

TEST(Fill, ATranslucentFillBlendedDirectlyIsTheSameAsSdlsToTheLastBit) {
    const std::vector<Fill> fills = {
        {0, 0, 256, 256, {0.29f, 0.17f, 0.165f, 0.35f}, false},   // the opening's dimming panel
        {10.7f, 20.2f, 100.9f, 50.5f, {1, 0, 0.5f, 0.5f}, false}, // fractional edges
        {-30, 200, 80, 100, {0, 1, 1, 0.01f}, false},             // partly outside
        {0, 0, 256, 256, {0.9f, 0.8f, 0.1f, 0.98f}, true},        // inside a clip
        {100, 100, 0.2f, 0.2f, {0, 0, 0, 0.6f}, false},           // less than a pixel still covers one
        {50, 60, 30, 30, {0.2f, 0.4f, 0.6f, 1}, false},           // opaque: left to SDL
    };
    const auto sdl = Draw(fills, false);
    const auto direct = Draw(fills, true);
    size_t differ = 0;
    for (size_t i = 0; i < sdl.size(); ++i) differ += sdl[i] != direct[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_NE(sdl, Draw({}, false)) << "the fills changed the picture";
}

} // namespace
} // namespace eng::test

// Plain blits drawn straight into an off-screen surface against SDL's own blitter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/PixelBlend.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

constexpr int kSide = 96;

// Random pixels with every hard case of alpha common: none, one, 254 and full.
SDL_Surface* Noise(int w, int h, uint32_t seed, bool opaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    const uint32_t alphas[] = {0, 1, 128, 254, 255};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = rng() % 3 == 0 ? alphas[rng() % 5] : rng() & 255;
            if (opaque) a = 255;
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = (a << 24) | (rng() & 0xFFFFFF);
        }
    return s;
}

struct Blit {
    float x, y; // centre of the picture, output pixels
    int w, h;   // drawn size
    bool opaque;
    bool clip;
    Color tint = Color::White();
    int pictureW = 0, pictureH = 0; // the picture's own size; 0: the drawn size (an unscaled blit)
};

// live: a frame drawn as it comes (the cache not waiting for rasters), where stretches are drawn straight in too.
std::vector<uint32_t> DrawBlits(const std::vector<Blit>& blits, bool direct, bool live = false) {
    SDL_Surface* target = Noise(kSide, kSide, 7, false);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    auto alive = std::make_shared<int>(0);
    {
        TextureCache cache(r, alive);
        cache.SetWaitForRasters(!live);
        RenderContext c;
        c.Begin(r, &cache, kSide, kSide, {}, 100, true);
        if (direct) c.SetSoftwareTarget(target);
        uint32_t seed = 1;
        for (const Blit& b : blits) {
            const int pw = b.pictureW ? b.pictureW : b.w, ph = b.pictureH ? b.pictureH : b.h;
            // Held in its own pixels, as the cache holds rasters: SDL's drawing makes its SDL texture then.
            const auto texture = cache.Adopt(Noise(pw, ph, ++seed, b.opaque));
            const float l = b.x - b.w * 0.5f, t = b.y - b.h * 0.5f;
            const Vec2 corners[4] = {{l, t + b.h}, {l + b.w, t + b.h}, {l + b.w, t}, {l, t}};
            if (b.clip) c.SetClipRect(20.5f, 10.2f, 50, 40);
            c.DrawTexturedQuad(*texture, 0, 0, static_cast<float>(pw), static_cast<float>(ph), corners, b.tint);
            if (b.clip) c.ClearClipRect();
            SDL_RenderFlush(r);
        }
    }
    std::vector<uint32_t> out(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        std::memcpy(&out[y * kSide], static_cast<uint8_t*>(target->pixels) + y * target->pitch, kSide * 4);
    alive.reset();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return out;
}

// The blits drawn straight into the target give, to the last bit, what SDL's own drawing gives, and they
// do change the picture.
void ExpectDrawnDirectlyAsSdlDraws(const std::vector<Blit>& blits, bool live = false) {
    const auto sdl = DrawBlits(blits, false, live);
    const auto direct = DrawBlits(blits, true, live);
    size_t differ = 0;
    for (size_t i = 0; i < sdl.size(); ++i) differ += sdl[i] != direct[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_NE(sdl, DrawBlits({}, false, live)) << "the blits changed the picture";
}

TEST(Blit, APlainBlitDrawnDirectlyIsTheSameAsSdlsToTheLastBit) {
    if (!pixels::ExactBlendAvailable()) GTEST_SKIP() << "blended blits are left to SDL on this machine";
    const std::vector<Blit> blits = {
        {48, 48, 40, 30, false, false},   // inside
        {3, 90, 17, 9, false, false},     // over two edges; a width that leaves a tail after groups of four
        {48, 48, 96, 96, true, false},    // an opaque picture covering everything: copied
        {48, 40, 61, 33, false, true},    // inside a clip
        {-10, -10, 11, 11, false, false}, // off the output
        {95, 2, 1, 1, false, false},      // one pixel
        {40, 50, 300, 240, false, false}, // large: held in its own pixels (TextureCache::kOwnPixelsBytes)
    };
    ExpectDrawnDirectlyAsSdlDraws(blits);
}

TEST(Blit, ATintedBlitDrawnDirectlyIsTheSameAsSdlsToTheLastBit) {
    const Color fade{1, 1, 1, 0.5f}, wash{0.8f, 0.4f, 0.2f, 1}, both{0.04f, 0.98f, 0.5f, 254 / 255.0f}, faint{0, 0, 0, 1 / 255.0f};
    const std::vector<Blit> blits = {
        {48, 48, 40, 30, false, false, fade}, {3, 90, 17, 9, false, false, wash},  {48, 40, 61, 33, false, true, both},
        {60, 20, 33, 21, false, false, faint}, {48, 48, 96, 96, true, false, fade}, // opaque and faded: blended
        {20, 70, 30, 30, true, false, wash},                                           // opaque, washed: left to SDL
    };
    ExpectDrawnDirectlyAsSdlDraws(blits);
}

TEST(Blit, AStretchDrawnDirectlyIsTheSameAsSdlsToTheLastBit) {
    if (!pixels::ExactBlendAvailable()) GTEST_SKIP() << "blended blits are left to SDL on this machine";
    const Color fade{1, 1, 1, 0.5f}, wash{0.8f, 0.4f, 0.2f, 0.9f}, none = Color::White();
    // Pictures of 30 x 20 drawn larger or smaller, plain, tinted and opaque, inside the output and over
    // its edges (where SDL stretches the whole into a picture of its own and copies the part on the target).
    const std::vector<Blit> blits = {
        {48, 48, 44, 26, false, false, fade, 30, 20},  // enlarged
        {20, 70, 18, 12, false, false, wash, 30, 20},  // shrunk
        {60, 30, 30, 46, false, false, fade, 30, 20},  // taller only
        {90, 90, 40, 40, false, false, fade, 30, 20},  // over the edge
        {40, 50, 52, 33, false, false, none, 30, 20},  // plain, enlarged
        {-6, 20, 31, 57, false, false, none, 30, 20},  // plain, over the left edge
        {48, 48, 130, 111, true, false, none, 30, 20}, // opaque, covering the output: copied
        {70, 10, 45, 29, true, false, none, 30, 20},   // opaque, over the top edge
        {33.6f, 61.3f, 41, 27, false, false, none, 30, 20}, // between pixels
        {50, 45, 90, 70, false, false, fade, 300, 240},     // a large picture shrunk, faded
        {48, 48, 100, 100, true, false, none, 300, 240},    // a large opaque one, over everything
    };
    ExpectDrawnDirectlyAsSdlDraws(blits, true);
}

TEST(Blit, EveryPairOfSourceAndDestinationAlphaBlendsAsSdlDoesPlainOrTinted) {
    if (!pixels::ExactBlendAvailable()) GTEST_SKIP() << "blended blits are left to SDL on this machine";
    struct Tint {
        uint8_t r, g, b, a;
    };
    const Tint tints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {204, 102, 51, 255}, {10, 250, 128, 254}, {0, 0, 0, 1}, {255, 0, 255, 77}};
    for (const Tint& t : tints) {
        SCOPED_TRACE(::testing::Message() << "tint " << int(t.r) << " " << int(t.g) << " " << int(t.b) << " " << int(t.a));
        // Rows of 256: source alpha a over destination alpha b, with channels that vary across the row.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t b = 0; b < 256; ++b) {
                static_cast<uint32_t*>(src->pixels)[a * 256 + b] = (a << 24) | (b << 16) | ((255 - b) << 8) | ((a * 7 + b) & 255);
                static_cast<uint32_t*>(dst->pixels)[a * 256 + b] = (b << 24) | ((a ^ b) << 16) | (a << 8) | (255 - a);
            }
        std::vector<uint32_t> ours(static_cast<uint32_t*>(dst->pixels), static_cast<uint32_t*>(dst->pixels) + 256 * 256);
        const bool plain = t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
        for (int row = 0; row < 256; ++row)
            for (const auto& [from, n] : {std::pair{0, 131}, std::pair{131, 125}}) { // lengths that leave tails
                const uint32_t* s = static_cast<uint32_t*>(src->pixels) + row * 256 + from;
                if (plain) pixels::BlendRow(s, &ours[row * 256 + from], n);
                else pixels::BlendRowTinted(s, &ours[row * 256 + from], n, t.r, t.g, t.b, t.a);
            }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src, t.r, t.g, t.b);
        SDL_SetSurfaceAlphaMod(src, t.a);
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
        size_t differ = 0;
        for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != static_cast<uint32_t*>(dst->pixels)[i];
        EXPECT_EQ(differ, 0u);
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

// A sheared picture drawn by SDL's triangles (screenshots) and filled directly (frames drawn as they
// come): the same pixels covered but for the edges, the same colours inside.
TEST(Blit, AShearedPictureFilledDirectlyCoversWhatSdlsTrianglesCover) {
    std::vector<uint32_t> out[2];
    for (int direct = 0; direct < 2; ++direct) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(target, nullptr, 0xFF000000u);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        auto alive = std::make_shared<int>(0);
        {
            TextureCache cache(r, alive);
            cache.SetWaitForRasters(direct == 0); // screenshots wait and keep SDL's triangles
            RenderContext c;
            c.Begin(r, &cache, kSide, kSide, {}, 100, true);
            c.SetSoftwareTarget(target);
            // Four bands of colour across a 32 x 32 picture (the other way round below its top 12 rows), opaque
            // but for a half-transparent band.
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
            const uint32_t bands[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    static_cast<uint32_t*>(picture->pixels)[y * (picture->pitch / 4) + x] = bands[y < 12 ? x / 8 : 3 - x / 8];
            const auto texture = cache.FromSurface(picture);
            SDL_FreeSurface(picture);
            // Bottom-left, bottom-right, top-right, top-left: a parallelogram leaning right.
            const Vec2 corners[4] = {{10, 80}, {70, 70}, {90, 20}, {30, 30}};
            c.DrawTexturedQuad(*texture, 0, 0, 32, 32, corners, Color::White());
            SDL_RenderFlush(r);
        }
        out[direct].assign(static_cast<uint32_t*>(target->pixels), static_cast<uint32_t*>(target->pixels) + kSide * kSide);
        alive.reset();
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
    int covered[2] = {0, 0}, differ = 0;
    for (size_t i = 0; i < out[0].size(); ++i) {
        for (int k = 0; k < 2; ++k) covered[k] += out[k][i] != 0xFF000000u;
        // A channel more than a band's step apart: another band or nothing where the other has one.
        const auto far = [](uint32_t a, uint32_t b, int shift) {
            return std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 64;
        };
        differ += far(out[0][i], out[1][i], 16) || far(out[0][i], out[1][i], 8) || far(out[0][i], out[1][i], 0);
    }
    ASSERT_GT(covered[0], 2000) << "SDL drew the picture";
    EXPECT_NEAR(covered[1], covered[0], covered[0] / 20);
    EXPECT_LT(differ, covered[0] / 10) << "only edge pixels differ";
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

// A picture with a colour gradient across it and a marker in one corner, so a turn, a mirror or a
// shift the wrong way shows.
SDL_Surface* Gradient(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0xFF000000u | (static_cast<uint32_t>(x * 255 / (w - 1)) << 16) | (static_cast<uint32_t>(y * 255 / (h - 1)) << 8) | 0x40u;
            if (x < w / 4 && y < h / 4) p = 0xFFFFFFFFu;
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = p;
        }
    return s;
}

// Turned copies made on the CPU against SDL's own turn into a cleared target of the same size.
TEST(Turn, LandsWhereSdlsTurnDoesWithTheSameColours) {
    struct Case {
        double angle;
        bool mirrored;
        int w, h; // drawn size; the picture is 40 x 24
    };
    const Case cases[] = {{3, false, 40, 24},   {30, false, 40, 24}, {90, false, 40, 24}, {135.5, true, 40, 24},
                          {200, false, 60, 36}, {333, true, 30, 18}, {-47, false, 40, 24}};
    SDL_Surface* picture = Gradient(40, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle << " degrees, mirrored " << c.mirrored << ", " << c.w << "x" << c.h);
        int bw = 0, bh = 0;
        const double rad = c.angle * 3.14159265358979323846 / 180;
        bw = static_cast<int>(std::ceil(c.w * std::fabs(std::cos(rad)) + c.h * std::fabs(std::sin(rad)))) + 4;
        bh = static_cast<int>(std::ceil(c.w * std::fabs(std::sin(rad)) + c.h * std::fabs(std::cos(rad)))) + 4;
        bw += (bw - c.w) % 2;
        bh += (bh - c.h) % 2;

        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        const SDL_Rect to{(bw - c.w) / 2, (bh - c.h) / 2, c.w, c.h};
        SDL_RenderCopyEx(r, t, nullptr, &to, c.angle, nullptr, c.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_RenderFlush(r);

        std::vector<uint32_t> mine(static_cast<size_t>(bw) * bh);
        pixels::Turn(static_cast<const uint32_t*>(picture->pixels), picture->pitch, 40, 24, c.w, c.h, c.angle, c.mirrored,
                     mine.data(), bw, bh);
        const auto sdlAlpha = [&](int x, int y) {
            x = std::clamp(x, 0, bw - 1);
            y = std::clamp(y, 0, bh - 1);
            return static_cast<const uint32_t*>(target->pixels)[y * (target->pitch / 4) + x] >> 24;
        };
        int footprint = 0, beyondOutline = 0, both = 0;
        double colourDiff = 0;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                const uint32_t sdl = static_cast<const uint32_t*>(target->pixels)[y * (target->pitch / 4) + x];
                const uint32_t me = mine[static_cast<size_t>(y) * bw + x];
                const bool inSdl = (sdl >> 24) > 127, inMine = (me >> 24) > 127;
                footprint += inSdl;
                if (inSdl != inMine) {
                    // Pixels on SDL's outline may fall either way: a pixel apart is the same shape.
                    bool in = false, out = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) (sdlAlpha(x + dx, y + dy) > 127 ? in : out) = true;
                    beyondOutline += !(in && out);
                }
                if (inSdl && inMine) {
                    ++both;
                    for (int shift = 0; shift < 24; shift += 8)
                        colourDiff += std::abs(static_cast<int>((sdl >> shift) & 255) - static_cast<int>((me >> shift) & 255));
                }
            }
        ASSERT_GT(footprint, c.w * c.h / 2);
        EXPECT_LE(beyondOutline, footprint / 50) << "of " << footprint << " (SDL's mirror rounds its own way)";
        EXPECT_LE(colourDiff / (3.0 * both), 6.0) << "mean difference of a channel, in levels";
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
    SDL_FreeSurface(picture);
}

} // namespace
} // namespace eng::test

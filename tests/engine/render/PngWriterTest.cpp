/*
 * Writes a small SDL surface with PngWriter, reads the file back through SDL_image and compares
 * each pixel, then tries two writes that must fail. The files go into a temporary folder that is
 * removed at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/render/PngWriter.h"
#include "support/GameRun.h"

namespace eng::test {
namespace {

TEST(PngWriter, WritesPixelsThatReadBackTheSame) {
    const auto dir = FreshTempDir("png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    auto* px = static_cast<Uint32*>(s->pixels);
    // Alpha is 20, 60 and 100 by row, so no pixel is opaque and a writer that dropped or
    // multiplied in the alpha would be caught. Red changes by column and green by row, which shows
    // up swapped axes or channels.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            px[y * (s->pitch / 4) + x] = (Uint32(40 * y + 20) << 24) | (Uint32(30 * x) << 16) | (Uint32(80 * y) << 8) | 0x11;
    std::string why;
    ASSERT_TRUE(PngWriter::Write(*s, dir / "a.png", why)) << why;
    SDL_Surface* back = IMG_Load((dir / "a.png").c_str());
    ASSERT_TRUE(back);
    // IMG_Load chooses the surface format itself, so the pixels are brought to ARGB8888 before
    // they are compared as whole 32-bit values.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_TRUE(argb);
    ASSERT_EQ(argb->w, 7);
    ASSERT_EQ(argb->h, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x], px[y * (s->pitch / 4) + x]) << x << "," << y;

    EXPECT_FALSE(PngWriter::Write(*s, dir / "no-such-folder" / "b.png", why));
    EXPECT_FALSE(why.empty());
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    EXPECT_FALSE(PngWriter::Write(*rgb, dir / "c.png", why)) << "only 32-bit ARGB";
    EXPECT_FALSE(std::filesystem::exists(dir / "c.png"));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace eng::test

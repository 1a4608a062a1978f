// Pictures rasterised in bands of rows on several threads against the whole raster; pictures known
// to be opaque before they are rasterised; rasters given up.
#include "engine/render/SvgPicture.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Rows are compared one at a time because each surface may have its own pitch, and only the w * 4
// bytes of pixels count: the padding after them may differ. Both surfaces must have four bytes a
// pixel. The pixel format is not looked at, so a caller comparing surfaces from different makers
// has to compare it separately.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch, static_cast<const char*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// Calls check(text, picture) for every SVG picture of the game (its path traced) and expects many.
template <typename Check>
void EveryGamePicture(Check check) {
    // Counts only files that parsed and were checked, so a wrong assets folder, or a parser that
    // turns most files away, fails at the end instead of passing with nothing tested.
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(BuiltAssetsDir())) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        const auto picture = SvgPicture::Parse(text);
        if (!picture) continue;
        // Names the file in any failure that check reports. An ASSERT inside check returns from
        // check alone, so the walk goes on to the next picture.
        SCOPED_TRACE(entry.path().string());
        check(text, *picture);
        ++pictures;
    }
    EXPECT_GT(pictures, 100) << "the game's pictures were found";
}

// Every picture of the game, at a size made in bands, in two, three and seven bands.
TEST(SvgPicture, EveryGamePictureMadeInBandsIsTheWholeRasterToTheBit) {
    EveryGamePicture([](const std::string&, const SvgPicture& picture) {
        // Just over the size from which rasters are made in bands.
        const double k = std::sqrt(1.2 * SvgPicture::kBandedPixels / (picture.Width() * picture.Height()));
        // Both sides grow by k, so the area is 1.2 times kBandedPixels whatever the picture's
        // shape, and rounding up can only add to it. For a 200 x 100 picture k squared is 1.2 *
        // kBandedPixels / 20000.
        const int w = static_cast<int>(std::ceil(picture.Width() * k)), h = static_cast<int>(std::ceil(picture.Height() * k));
        SDL_Surface* whole = picture.Rasterise(w, h);
        ASSERT_NE(whole, nullptr);
        // Few heights divide evenly by all three counts: 100 rows in seven bands leave two over.
        // Uneven splits and the seams between bands are therefore compared too.
        for (int threads : {2, 3, 7}) {
            SDL_Surface* banded = picture.Rasterise(w, h, threads);
            ASSERT_NE(banded, nullptr);
            EXPECT_TRUE(SamePixels(whole, banded)) << threads << " bands";
            SDL_FreeSurface(banded);
        }
        SDL_FreeSurface(whole);
    });
}

// Every picture of the game, at the size a 640 x 360 window gives a background and the size of a button, as
// SDL_image makes it from the same text.
TEST(SvgPicture, EveryGamePictureIsSdlImagesRasterToTheBit) {
    EveryGamePicture([](const std::string& text, const SvgPicture& picture) {
        // The sizes have aspect ratios of 7:4 and 1:1, so at least one differs from the picture's
        // own and the way it is fitted into the size is compared as well.
        for (auto [w, h] : {std::pair{840, 480}, std::pair{147, 147}}) {
            // The stream reads straight from text without copying it, so text must outlive it.
            // IMG_LoadSizedSVG_RW leaves the stream open, hence the SDL_RWclose after the load.
            SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
            SDL_Surface* theirs = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
            ASSERT_NE(theirs, nullptr) << IMG_GetError();
            SDL_Surface* ours = picture.Rasterise(w, h);
            ASSERT_NE(ours, nullptr);
            // SamePixels sees bare bytes, so the channel order has to be compared here: equal
            // bytes in another order would be other colours.
            EXPECT_EQ(ours->format->format, theirs->format->format);
            EXPECT_TRUE(SamePixels(ours, theirs)) << w << " x " << h;
            SDL_FreeSurface(ours);
            SDL_FreeSurface(theirs);
        }
    });
}

// Read in binary so that the parser gets the file's bytes unchanged. Callers check the result for
// null before using it.
std::shared_ptr<const SvgPicture> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return SvgPicture::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Holds only for surfaces with alpha in the fourth byte of each pixel: for x = 2 that is byte 2 *
// 4 + 3 = 11 of the row. Stops at the first pixel below 255, so one soft edge pixel is enough for
// false.
bool EveryPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] != 255) return false; // RGBA32: alpha last
    return true;
}

// A true answer from OpaqueAt is a promise and is checked against the pixels; a false one only
// means "not sure". The triangle shows this: at y = 100 it still reaches from about x = -193 to
// 393, so it covers the whole box, yet false is expected because it is no rectangle. The gradient
// has only opaque stops and is refused too.
TEST(SvgPicture, APictureIsSureOpaqueOnlyWithASolidOpaqueRectangleUnderEverything) {
    struct Case {
        const char* what;
        const char* body; // inside a 200 x 100 picture
        bool opaque;
    };
    const Case cases[] = {
        {"a rectangle over the whole picture", "<rect x='0' y='0' width='200' height='100' fill='#336699'/>", true},
        {"one reaching past it, under other shapes",
         "<rect x='-20' y='-10' width='260' height='130' fill='#336699'/><circle cx='50' cy='50' r='30' fill='#FF0000' opacity='0.5'/>",
         true},
        {"as a path", "<path d='M0 0 H200 V100 H0 Z' fill='#336699'/>", true},
        {"a pixel short", "<rect x='0' y='0' width='199' height='100' fill='#336699'/>", false},
        {"translucent", "<rect x='0' y='0' width='200' height='100' fill='#336699' fill-opacity='0.99'/>", false},
        {"faded", "<rect x='0' y='0' width='200' height='100' fill='#336699' opacity='0.5'/>", false},
        {"rounded corners", "<rect x='0' y='0' width='200' height='100' rx='10' fill='#336699'/>", false},
        {"turned", "<rect x='0' y='0' width='200' height='100' fill='#336699' transform='rotate(1 100 50)'/>", false},
        {"a triangle over the box", "<path d='M-300 -10 L500 -10 L100 400 Z' fill='#336699'/>", false},
        {"a frame, the middle empty", "<path d='M0 0 H200 V100 H0 Z M20 20 V80 H180 V20 Z' fill='#336699'/>", false},
        {"hidden", "<rect x='0' y='0' width='200' height='100' fill='#336699' display='none'/>", false},
        {"only outlined", "<rect x='0' y='0' width='200' height='100' fill='none' stroke='#336699' stroke-width='4'/>", false},
        {"a gradient", "<defs><linearGradient id='g'><stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#000'/>"
                       "</linearGradient></defs><rect x='0' y='0' width='200' height='100' fill='url(#g)'/>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = SvgPicture::Parse(std::string("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>") + c.body + "</svg>");
        ASSERT_NE(picture, nullptr);
        // All three sizes keep the picture's 2:1 shape (scales 1, 0.67 and 6.4), so a rectangle
        // over the whole picture also reaches every edge of the raster.
        for (auto [w, h] : {std::pair{200, 100}, std::pair{134, 67}, std::pair{1280, 640}}) {
            EXPECT_EQ(picture->OpaqueAt(w, h), c.opaque) << w << " x " << h;
            // A false answer promises nothing about the pixels, so there is nothing to check in
            // the raster.
            if (!c.opaque) continue;
            SDL_Surface* raster = picture->Rasterise(w, h);
            ASSERT_NE(raster, nullptr);
            EXPECT_TRUE(EveryPixelOpaque(raster)) << w << " x " << h;
            SDL_FreeSurface(raster);
        }
    }
    // Asked for at another aspect ratio, a picture's raster has a row it only half covers.
    auto whole = SvgPicture::Parse("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect x='0' y='0' "
                                   "width='200' height='100' fill='#336699'/></svg>");
    ASSERT_NE(whole, nullptr);
    // The width allows a scale of 133 / 200 = 0.665 and the height 0.67. The smaller one fits,
    // which makes the picture 66.5 rows high in a raster of 67. The same rectangle is sure to be
    // opaque at 134 x 67.
    EXPECT_FALSE(whole->OpaqueAt(133, 67));
    SDL_Surface* raster = whole->Rasterise(133, 67);
    ASSERT_NE(raster, nullptr);
    EXPECT_FALSE(EveryPixelOpaque(raster));
    SDL_FreeSurface(raster);
}

// The game's pictures said to be opaque are, at the sizes they are drawn at and at odd ones.
TEST(SvgPicture, EveryGamePictureSureOpaqueRastersOpaque) {
    EveryGamePicture([](const std::string&, const SvgPicture& picture) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1680, 960}, std::pair{333, 187}, std::pair{97, 41}}) {
            // Skipping is right for one picture, but an OpaqueAt that refused everything would get
            // through this loop untested. The sky below has to be accepted, which rules that out.
            if (!picture.OpaqueAt(w, h)) continue;
            SDL_Surface* raster = picture.Rasterise(w, h);
            ASSERT_NE(raster, nullptr);
            EXPECT_TRUE(EveryPixelOpaque(raster)) << w << " x " << h;
            SDL_FreeSurface(raster);
        }
    });
    auto sky = Read(BuiltAssetsDir() / "sprites/entrance/cartoon_sky.svg");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->OpaqueAt(1280, 720)) << "the opening's sky, drawn over the whole screen";
}

TEST(SvgPicture, ARasterGivenUpIsNotMadeAndOneNotGivenUpIsTheWhole) {
    auto picture = Read(BuiltAssetsDir() / "sprites/entrance/background.svg");
    ASSERT_NE(picture, nullptr);
    // Set before the call rather than from another thread, so the result does not depend on
    // timing.
    std::atomic<bool> stop{true};
    EXPECT_EQ(picture->Rasterise(640, 360, 1, &stop), nullptr);
    // The same flag, now false, is still passed in: being able to give up must not change a single
    // pixel of a raster that is finished.
    stop = false;
    SDL_Surface* made = picture->Rasterise(640, 360, 1, &stop);
    SDL_Surface* whole = picture->Rasterise(640, 360);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(SamePixels(made, whole));
    SDL_FreeSurface(made);
    SDL_FreeSurface(whole);
}

} // namespace
} // namespace eng

// Pictures rasterised in bands of rows on several threads against the whole raster.
#include "engine/render/SvgPicture.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch, static_cast<const char*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// Every picture of the game, at a size made in bands, in two, three and seven bands.
TEST(SvgPicture, EveryGamePictureMadeInBandsIsTheWholeRasterToTheBit) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(BuiltAssetsDir())) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        auto picture = SvgPicture::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        if (!picture) continue;
        SCOPED_TRACE(entry.path().string());
        // Just over the size from which rasters are made in bands.
        const double k = std::sqrt(1.2 * SvgPicture::kBandedPixels / (picture->Width() * picture->Height()));
        const int w = static_cast<int>(std::ceil(picture->Width() * k)), h = static_cast<int>(std::ceil(picture->Height() * k));
        SDL_Surface* whole = picture->Rasterise(w, h);
        ASSERT_NE(whole, nullptr);
        for (int threads : {2, 3, 7}) {
            SDL_Surface* banded = picture->Rasterise(w, h, threads);
            ASSERT_NE(banded, nullptr);
            EXPECT_TRUE(SamePixels(whole, banded)) << threads << " bands";
            SDL_FreeSurface(banded);
        }
        SDL_FreeSurface(whole);
        ++pictures;
    }
    EXPECT_GT(pictures, 100) << "the game's pictures were found";
}

} // namespace
} // namespace eng

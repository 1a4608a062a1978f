// Rasters of a run's first frame kept on disk for the next start.
#include "engine/render/RasterStore.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Plays successive starts of the game within one test. Each Start builds a new world and render
// system, and the folder `kept` is what carries rasters from one to the next, so a test can change
// its files or the pictures in between and count what the next first frame had to rasterise.
class KeptRastersTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        kept = m_dir / "kept";
        red = Svg("red", 200, 100, "#FF0000");
        halves = Svg("halves", 90, 90, "#00FF00", "#0000FF");
    }

    // A run: a new world whose first frame draws the two pictures, its rasters kept in `kept`.
    void Start() {
        // Sprites cached by the previous run would otherwise be handed out again by FromFile,
        // which a newly started game could not do.
        Sprite::ClearCache();
        // The old world goes first: assigning the new one directly would construct it while the
        // old one was still alive. `render` points into the old world until it is set again below.
        world.reset();
        world = std::make_unique<World>();
        RenderConfig rc;
        rc.rasterStore = kept;
        render = &world->InstallSys(std::make_unique<RenderSystem>(rc));
        Place(red, -3.0f, 2.0f);
        Place(halves, 3.0f, 1.0f);
        render->DrawFrame(*world);
    }
    void Place(const fs::path& file, float x, float scale) {
        Object& o = world->CreateObject(file.stem().string());
        o.GetTransform().SetPosition({x, 0, 0});
        o.GetTransform().SetLocalScale({scale, scale, 1});
        o.AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromFile(file));
    }
    // What a row through both pictures shows.
    std::string Row() {
        // 320 samples along the middle line of the 720-pixel-high output, one letter each, so two
        // frames can be compared as strings.
        std::string row;
        for (int x = 0; x < 1280; x += 4) row += ColourAt({static_cast<float>(x), 360});
        return row;
    }
    std::vector<fs::path> KeptFiles() {
        std::vector<fs::path> files;
        // The order of a directory iterator is unspecified, hence the sort. The iterator throws if
        // `kept` is not a folder, so this is only for tests in which it is one.
        for (const auto& e : fs::directory_iterator(kept)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path kept, red, halves;
};

TEST_F(KeptRastersTest, TheNextStartReadsTheFirstFrameBackInsteadOfRasterisingIt) {
    Start();
    ASSERT_EQ(render->Textures().Rasterisations(), 2u);
    const std::string first = Row();
    ASSERT_NE(first.find('r'), std::string::npos);
    ASSERT_NE(first.find('b'), std::string::npos);
    ASSERT_EQ(KeptFiles().size(), 2u);

    Start();
    EXPECT_EQ(render->Textures().Rasterisations(), 0u);
    EXPECT_EQ(Row(), first);

    // An edited picture is made afresh; the folder keeps only what the latest first frame drew.
    Svg("red", 200, 100, "#0000FF");
    // The text of `red` differs from what was kept, so it is rasterised, while `halves` is read
    // back: one rasterisation, not two. The old raster of `red` leaves the folder, or there would
    // be three files.
    Start();
    EXPECT_EQ(render->Textures().Rasterisations(), 1u);
    const std::string edited = Row();
    EXPECT_EQ(std::count(edited.begin(), edited.end(), 'r'), 0);
    EXPECT_EQ(KeptFiles().size(), 2u);
}

TEST_F(KeptRastersTest, ADamagedKeptRasterIsMadeAgainAndShowsAsBefore) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> damages = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 7); }},
        {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"a pixel changed",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the existing content, so a single byte
             // changes and the file length stays right. The length alone cannot give this damage
             // away.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(fs::file_size(f) - 5));
             io.put('\x5A');
         }},
        {"another file's header",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.write("NOTMINE!", 8);
         }},
        {"a size far too large",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(12);
             // 2147483647 each way at four bytes a pixel overflows a signed 64-bit byte count, so
             // the size has to be refused before anything is allocated from it.
             const uint32_t huge[2] = {0x7FFFFFFF, 0x7FFFFFFF};
             io.write(reinterpret_cast<const char*>(huge), sizeof huge);
         }},
    };
    Start();
    const std::string first = Row();
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Each round damages both files, which the last Start of the round before has left whole.
        // The log is cleared afterwards so that the message found below belongs to this damage.
        for (const fs::path& f : KeptFiles()) damage(f);
        Log::Clear();
        Start();
        EXPECT_EQ(render->Textures().Rasterisations(), 2u);
        EXPECT_EQ(Row(), first);
        EXPECT_TRUE(Log::Contains("kept raster")) << "the damage is logged";
        Start();
        EXPECT_EQ(render->Textures().Rasterisations(), 0u) << "and mended for the start after";
    }
}

TEST_F(KeptRastersTest, AFolderThatCannotBeWrittenCostsOnlyTheRastersNextTime) {
    // A plain file takes the folder's path, so the folder cannot be created. Both starts then
    // rasterise the two pictures, and the frame looks the same.
    std::ofstream(m_dir / "kept") << "a file where the folder would be";
    Start();
    EXPECT_EQ(render->Textures().Rasterisations(), 2u);
    const std::string first = Row();
    EXPECT_TRUE(Log::Contains("cannot keep rasters"));
    Start();
    EXPECT_EQ(render->Textures().Rasterisations(), 2u);
    EXPECT_EQ(Row(), first);
}

TEST(RasterStore, KeepsPixelsAndOpacityForThatTextAndSizeOnly) {
    const fs::path dir = fs::temp_directory_path() / "lh-raster-store-unit";
    fs::remove_all(dir);
    RasterStore store(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<uint32_t*>(s->pixels);
    // Six different opaque pixels: the largest product, 0x123456 * 6 = 0x6D3A04, still fits in 24
    // bits and leaves the alpha at FF. The flat index relies on rows without padding, three pixels
    // of four bytes each.
    for (int i = 0; i < 6; ++i) px[i] = 0xFF000000u | (0x123456u * (i + 1));
    const uint64_t text = RasterStore::Hash("<svg/>", 6);
    // The size given is the one asked for, 4 x 2, while the raster itself is 3 x 2. The raster may
    // be smaller than that size, and it is found again by the size asked for.
    ASSERT_TRUE(store.Save(text, 4, 2, *s, true));

    RasterStore::Kept k = store.Load(text, 4, 2);
    ASSERT_NE(k.surface, nullptr);
    EXPECT_TRUE(k.opaque);
    EXPECT_FALSE(k.damaged);
    ASSERT_EQ(k.surface->w, 3);
    ASSERT_EQ(k.surface->h, 2);
    EXPECT_EQ(std::vector<uint32_t>(px, px + 6),
              std::vector<uint32_t>(static_cast<uint32_t*>(k.surface->pixels), static_cast<uint32_t*>(k.surface->pixels) + 6));
    SDL_FreeSurface(k.surface);

    // The first three differ from the saved entry in one value each. 3 x 2 misses although it is
    // the raster's real size, since the entry is filed under 4 x 2. A width of 0 and a height of
    // 9000 must also come back as plain misses, not as damage.
    for (auto [source, w, h] : {std::tuple{text + 1, 4, 2}, {text, 4, 3}, {text, 3, 2}, {text, 0, 2}, {text, 4, 9000}}) {
        const RasterStore::Kept none = store.Load(source, w, h);
        EXPECT_EQ(none.surface, nullptr) << w << "x" << h;
        EXPECT_FALSE(none.damaged) << "nothing was kept for it";
    }
    EXPECT_FALSE(store.Save(text, 2, 2, *s, true)) << "a raster larger than the size asked for";

    // Only the store's own files go.
    std::ofstream(dir / "notes.txt") << "someone else's";
    // An empty list keeps no raster, so the one saved above goes, while the foreign file in the
    // same folder stays.
    store.KeepOnly({});
    EXPECT_EQ(store.Load(text, 4, 2).surface, nullptr);
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    SDL_FreeSurface(s);
    fs::remove_all(dir);
}

} // namespace
} // namespace eng::test

// The rasters a scene's first frame made, remembered so that the loading screen of its next visit makes
// them ahead of time.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/RasterManifest.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;
using Raster = RasterManifest::Raster;

fs::path FreshDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(RasterManifest, KeepsWhatWasAddedAcrossASaveAndALoad) {
    const fs::path dir = FreshDir("lh-raster-manifest-save");
    const fs::path file = dir / "cache" / "first-frames.json";
    {
        RasterManifest m;
        m.Load(file);
        EXPECT_TRUE(m.Find("Room", 1280, 720).empty()) << "no file yet";
        m.Add("Room", 1280, 720, {{"/a.svg", 100, 50}, {"/b.svg", 20, 20}});
        m.Add("Room", 1280, 720, {{"/a.svg", 100, 50}, {"/a.svg", 200, 100}}); // one already there
        m.Add("Room", 1920, 1080, {{"/a.svg", 150, 75}});
        EXPECT_TRUE(m.Dirty());
        ASSERT_TRUE(m.Save());
        EXPECT_FALSE(m.Dirty());
    }
    RasterManifest again;
    again.Load(file);
    const std::vector<Raster> room = {{"/a.svg", 100, 50}, {"/b.svg", 20, 20}, {"/a.svg", 200, 100}};
    EXPECT_EQ(again.Find("Room", 1280, 720), room);
    EXPECT_EQ(again.Find("Room", 1920, 1080), (std::vector<Raster>{{"/a.svg", 150, 75}}));
    EXPECT_TRUE(again.Find("Room", 720, 1280).empty()) << "sizes are told apart";
    EXPECT_TRUE(again.Find("Hall", 1280, 720).empty());
    fs::remove_all(dir);
}

TEST(RasterManifest, ADamagedOrForeignFileReadsAsEmptyAndBadEntriesAreLeftOut) {
    const fs::path dir = FreshDir("lh-raster-manifest-bad");
    const fs::path file = dir / "first-frames.json";
    struct Case {
        const char* label;
        std::string text;
        size_t kept; // rasters read for Room@1280x720
    } cases[] = {
        {"not JSON", "{\"version\": 1, \"scenes\": {", 0},
        {"another version", R"({"version": 2, "scenes": {"Room@1280x720": [["/a.svg", 10, 10]]}})", 0},
        {"scenes not an object", R"({"version": 1, "scenes": [1, 2]})", 0},
        {"a scene not a list", R"({"version": 1, "scenes": {"Room@1280x720": "all"}})", 0},
        {"good and bad entries",
         R"({"version": 1, "scenes": {"Room@1280x720": [
             ["/a.svg", 10, 10], ["/b.svg", -1, 10], ["/c.svg", 10, 100000], [7, 10, 10], ["", 10, 10],
             ["/d.svg", 10.5, 10], ["/e.svg", 10], "x", ["/a.svg", 10, 10], ["/f.svg", 8192, 1]]}})",
         2},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::trunc) << c.text;
        Log::Clear();
        RasterManifest m;
        m.Load(file);
        EXPECT_EQ(m.Find("Room", 1280, 720).size(), c.kept) << c.label;
        // A damaged file is written afresh by the next Save that has something to write.
        m.Add("Room", 1280, 720, {{"/z.svg", 5, 5}});
        ASSERT_TRUE(m.Save()) << c.label;
        RasterManifest again;
        again.Load(file);
        EXPECT_EQ(again.Find("Room", 1280, 720).size(), c.kept + 1) << c.label;
    }
    fs::remove_all(dir);
}

TEST(RasterManifest, StaysBoundedInRastersPerSceneAndInScenes) {
    RasterManifest m;
    std::vector<Raster> many;
    for (int i = 0; i < static_cast<int>(RasterManifest::kMaxPerScene) + 10; ++i) many.push_back({"/p.svg", i + 1, 1});
    m.Add("Room", 1280, 720, many);
    const auto& kept = m.Find("Room", 1280, 720);
    ASSERT_EQ(kept.size(), RasterManifest::kMaxPerScene);
    EXPECT_EQ(kept.front().width, 11) << "the oldest give way";

    for (size_t i = 0; i < RasterManifest::kMaxScenes; ++i) m.Add("Scene" + std::to_string(i), 1280, 720, {{"/p.svg", 1, 1}});
    EXPECT_TRUE(m.Find("Room", 1280, 720).empty()) << "the scene entered longest ago gave way";
    EXPECT_EQ(m.Find("Scene0", 1280, 720).size(), 1u);
}

TEST(RasterManifest, TheGamesOwnCoversEverySceneWithPicturesThatExist) {
    // Made by tools/first-frames.sh; run it again when a scene's pictures change.
    const fs::path assets = BuiltAssetsDir();
    ASSERT_TRUE(fs::exists(assets / "first-frames.json"));
    Log::Clear();
    RasterManifest shipped;
    shipped.Load(assets / "first-frames.json", assets);
    EXPECT_FALSE(Log::Contains("first-frame rasters")) << "read whole";
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) {
        const std::string scene = entry.path().stem().string();
        for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
            auto rasters = shipped.Find(scene, w, h);
            if (rasters.empty()) rasters = shipped.Find(scene, h, w); // a portrait scene
            EXPECT_FALSE(rasters.empty()) << scene << " at " << w << "x" << h;
            for (const Raster& r : rasters) {
                EXPECT_TRUE(fs::is_regular_file(r.file)) << scene << ": " << r.file;
                EXPECT_EQ(fs::path(r.file).lexically_relative(assets).begin()->string().rfind("..", 0), std::string::npos)
                    << r.file;
            }
        }
    }
}

// A hall and a room with a picture; the room is entered through an asynchronous load, as behind the
// game's loading screen.
class FirstFrameRastersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        Log::Clear();
        // A folder per test: ctest runs the tests of this file side by side.
        m_dir = FreshDir(
            ("lh-first-frame-rasters-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())).c_str());
        fs::create_directories(m_dir / "scenes");
        fs::create_directories(m_dir / "sprites" / "room");
        std::ofstream(m_dir / "sprites" / "room" / "rug.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'><rect width='300' height='200' fill='#c04020'/></svg>";
        const char* camera =
            R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";
        std::ofstream(m_dir / "scenes" / "Hall.json") << R"({"objects": [)" << camera << "]}";
        std::ofstream(m_dir / "scenes" / "Room.json")
            << R"({"objects": [)" << camera
            << R"(, {"name": "Rug", "scale": [1.5, 1.5, 1], "components": [{"type": "SpriteRenderer", "sprite": "Sprites/room/rug"}]}]})";
        m_roots = Resources::Roots();
        Resources::SetRoots({m_dir});
        Sprite::ClearCache();
    }
    void TearDown() override {
        Resources::SetRoots(m_roots);
        Sprite::ClearCache();
        Screen::Reset();
        fs::remove_all(m_dir);
    }

    // One run of the game: the hall, then the room behind a loading screen of `loadingFrames` frames.
    // Returns the rasterisations made by the room's first drawn frame.
    size_t Run(int loadingFrames, const std::function<void(TextureCache&)>& after = {}) {
        WorldConfig config;
        config.assetsDir = m_dir;
        config.extraScenesDir.clear();
        World world(config);
        RenderConfig rc;
        rc.drawEveryFrame = true;
        rc.rasterManifest = m_dir / "cache" / "first-frames.json";
        auto& render = world.InstallSys(std::make_unique<RenderSystem>(rc));
        EXPECT_TRUE(world.LoadSceneNow("Hall"));
        world.Step(1.0f / 60);
        auto load = world.LoadSceneAsync("Room");
        EXPECT_NE(load, nullptr);
        if (!load) return 1000;
        load->allowSceneActivation = false;
        for (int i = 0; i < loadingFrames; ++i) world.Step(1.0f / 60);
        // A slow machine: the loading screen goes on until what it asked for is back (at most 10 s).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (render.Textures().PendingRasters() > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step(1.0f / 60);
        }
        load->allowSceneActivation = true;
        world.Step(1.0f / 60); // the switch: nothing drawn
        EXPECT_EQ(world.ActiveSceneName(), "Room");
        const size_t before = render.Textures().Rasterisations();
        world.Step(1.0f / 60); // the room's first drawn frame
        const size_t made = render.Textures().Rasterisations() - before;
        if (after) after(render.Textures());
        return made;
    }

    fs::path m_dir;
    std::vector<fs::path> m_roots;
};

TEST_F(FirstFrameRastersTest, ASecondVisitFindsItsFirstFrameRastersMadeWhileTheLoadingScreenShowed) {
    EXPECT_EQ(Run(30), 1u) << "the first visit rasterises the rug in its first frame";
    ASSERT_TRUE(fs::exists(m_dir / "cache" / "first-frames.json")) << "kept when the run ends";
    std::ifstream in(m_dir / "cache" / "first-frames.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"sprites/room/rug.svg\""), std::string::npos) << "named within the assets folder: " << text;

    // The next run: the loading screen has the rug made in the background. Its frames go on until
    // the raster is stored (a frame stores what the background has finished).
    EXPECT_EQ(Run(30), 0u) << "ready before the room's first frame";
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(FirstFrameRastersTest, OnlyTheGamesOwnPicturesAreMadeAhead) {
    EXPECT_EQ(Run(30), 1u);
    // The manifest names a picture the scene's code shows (under the resource root, not in the scene's
    // data), one outside the game's folders and a file that is no picture.
    const fs::path named = m_dir / "sprites" / "room" / "dust.svg";
    const fs::path outside = m_dir.parent_path() / "lh-first-frame-outside.svg";
    for (const fs::path& f : {named, outside})
        std::ofstream(f) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    RasterManifest m;
    m.Load(m_dir / "cache" / "first-frames.json", m_dir);
    m.Add("Room", 1280, 720,
          {{named.string(), 64, 64},
           {outside.string(), 64, 64},
           {(m_dir / "sprites" / ".." / ".." / "lh-first-frame-outside.svg").string(), 32, 32},
           {"/etc/passwd", 64, 64}});
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(Run(30,
                  [&](TextureCache& textures) {
                      EXPECT_NE(textures.Find(named, 64, 64), nullptr) << "a picture of the game's, made ahead";
                      EXPECT_EQ(textures.Find(outside, 64, 64), nullptr);
                      EXPECT_EQ(textures.Find(outside, 32, 32), nullptr);
                      EXPECT_EQ(textures.Find(m_dir / "sprites" / ".." / ".." / "lh-first-frame-outside.svg", 32, 32), nullptr);
                      EXPECT_EQ(textures.Find("/etc/passwd", 64, 64), nullptr);
                  }),
              0u);
    EXPECT_TRUE(Log::Errors().empty()) << "no attempt to read a file outside the game's pictures";
    fs::remove(outside);
}

} // namespace
} // namespace eng::test

// The scenes on phones wider than 16:9 and on 4:3 tablets: the camera then shows more than the 1920 x 1080
// play area, at the sides or above and below, and the backgrounds must reach those edges. An edge the
// background does not reach shows the camera's plain clear colour there: a screen edge all of one colour.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace eng::test;

// A screenshot's pixels as 0xRRGGBB, row by row from the top-left.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Load(const fs::path& png) {
    Picture p;
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return p;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    if (!rgb) return p;
    p.width = rgb->w;
    p.height = rgb->h;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < p.width; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(rgb);
    return p;
}

// True when the pixels from (x, y) stepping by (dx, dy), n of them, are all one colour.
bool Flat(const Picture& p, int x, int y, int dx, int dy, int n) {
    for (int i = 1; i < n; ++i)
        if (p.At(x + i * dx, y + i * dy) != p.At(x, y)) return false;
    return true;
}

struct SceneCase {
    const char* scene;
    json steps;        // how the scene is brought to a calm moment (no dimmed dialog in front)
    bool plainTopWall; // the wall above the play area is plain, so the top edge may be one colour
};

struct ScreenCase {
    const char* name;
    int width, height;
    bool wide; // wider than 16:9 (more at the sides), else narrower (more above and below)
};

TEST(WideAndTallScreens, EveryBackgroundReachesTheScreenEdges) {
    const SceneCase scenes[] = {
        {"游戏入口", json::array({{{"frames", 10}}, {{"tap", {{"object", "BtnSkip"}}}}, {{"wait", 1.5}}}), false},
        {"关卡选择", json::array({{{"frames", 10}}, {{"wait", 1}}}), true},
        {"清洁客厅", json::array({{{"frames", 10}}, {{"wait", 1}}, {{"tap", {{"object", "BtnLaJi"}}}}, {{"wait", 3.5}}}), false},
    };
    const ScreenCase screens[] = {
        {"21:9 phone", 1680, 720, true},
        {"19.5:9 phone", 1560, 720, true},
        {"4:3 tablet", 960, 720, false},
    };
    for (const SceneCase& sc : scenes)
        for (const ScreenCase& screen : screens) {
            SCOPED_TRACE(std::string(sc.scene) + " on a " + screen.name);
            const fs::path dir = FreshTempDir("widescreen");
            json script = sc.steps;
            script.push_back({{"screenshot", "shot.png"}});
            std::ofstream(dir / "script.json") << script.dump(1);
            const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
            const json dump =
                PlayGame(dir, "--fixed-dt 0.0166667 --size " + size + " --scene " + sc.scene + " --script script.json");
            ASSERT_TRUE(dump.is_object());
            EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
            const Picture p = Load(dir / "shot.png");
            ASSERT_EQ(p.width, screen.width);
            ASSERT_EQ(p.height, screen.height);
            if (screen.wide) {
                EXPECT_FALSE(Flat(p, 0, 0, 0, 1, p.height)) << "a bar at the left";
                EXPECT_FALSE(Flat(p, p.width - 1, 0, 0, 1, p.height)) << "a bar at the right";
            } else {
                EXPECT_FALSE(Flat(p, 0, p.height - 1, 1, 0, p.width)) << "a bar at the bottom";
                if (!sc.plainTopWall) EXPECT_FALSE(Flat(p, 0, 0, 1, 0, p.width)) << "a bar at the top";
            }
            fs::remove_all(dir);
        }
}

} // namespace

#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace eng::test {

/// A headless world with a 1280 x 720 off-screen renderer and a folder for generated SVG files.
/// Without a camera the view is the default one: 5.4 units half height at the origin, so 1 world
/// unit is 720 / 10.8 = 66.67 pixels.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        Log::Clear();
        Sprite::ClearCache();
        m_dir = std::filesystem::temp_directory_path() /
                ("lh-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_dir);
        world = std::make_unique<World>();
        render = &world->InstallSys(std::make_unique<RenderSystem>(RenderConfig{}));
    }
    void TearDown() override {
        world.reset();
        Screen::Reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    /// Starts the world afresh with every frame drawn as a window draws it (frames drawn as they come).
    void DrawEveryFrame() {
        world = std::make_unique<World>();
        RenderConfig rc;
        rc.drawEveryFrame = true;
        render = &world->InstallSys(std::make_unique<RenderSystem>(rc));
    }

    /// An SVG of w x h pixels: a left half of colour left and a right half of colour right.
    std::filesystem::path Svg(const std::string& name, int w, int h, const std::string& left, const std::string& right = {}) {
        const std::string r = right.empty() ? left : right;
        auto file = m_dir / (name + ".svg");
        std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' viewBox='0 0 "
                            << w << ' ' << h << "'><rect x='0' y='0' width='" << w / 2.0 << "' height='" << h << "' fill='"
                            << left << "'/><rect x='" << w / 2.0 << "' y='0' width='" << w / 2.0 << "' height='" << h
                            << "' fill='" << r << "'/></svg>";
        return file;
    }

    /// Which of red, green, blue or black a pixel is closest to.
    char ColourAt(Vec2 screen) {
        const Color c = render->PixelAt(screen);
        if (c.r > 0.6f && c.g < 0.4f && c.b < 0.4f) return 'r';
        if (c.g > 0.6f && c.r < 0.4f && c.b < 0.4f) return 'g';
        if (c.b > 0.6f && c.r < 0.4f && c.g < 0.4f) return 'b';
        if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f) return 'k';
        return '?';
    }

    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    std::filesystem::path m_dir;
};

} // namespace eng::test

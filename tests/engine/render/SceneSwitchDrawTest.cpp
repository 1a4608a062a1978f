// What the render system draws in the frames around a scene switch made during play.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Two scenes that differ only in their camera's background: "Red" and "Green".
class SceneSwitchDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        m_dir = fs::temp_directory_path() / "lh-render-scene-switch";
        fs::create_directories(m_dir / "scenes");
        // The file name is the name a scene is loaded by, and the background colour alone tells
        // which scene a frame shows.
        for (const auto& [name, colour] : {std::pair{"Red", "#FF0000"}, std::pair{"Green", "#00FF00"}})
            std::ofstream(m_dir / "scenes" / (std::string(name) + ".json"))
                << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                      "components": [{"type": "Camera", "backgroundColor": ")"
                << colour << R"("}]}]})";
        WorldConfig config;
        config.assetsDir = m_dir;
        config.extraScenesDir.clear();
        world = std::make_unique<World>(config);
        RenderConfig rc;
        // Each Step is then expected to draw by itself; the FramesDrawn counts in the test rest on
        // this.
        rc.drawEveryFrame = true;
        render = &world->InstallSys(std::make_unique<RenderSystem>(rc));
    }
    void TearDown() override {
        // The world owns the render system, so render dangles from here on.
        world.reset();
        Screen::Reset();
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Reads the middle of a 1280 x 720 output. The limits are strict so that a mix of both scenes,
    // say 0.5 red and 0.5 green, gives '?' and matches neither.
    char Centre() {
        const Color c = render->PixelAt({640, 360});
        return c.r > 0.9f && c.g < 0.1f ? 'r' : c.g > 0.9f && c.r < 0.1f ? 'g' : '?';
    }

    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    fs::path m_dir;
};

TEST_F(SceneSwitchDrawTest, TheFrameASceneSwitchesInKeepsTheLastPictureAndTheNextFrameDrawsTheNewScene) {
    ASSERT_TRUE(world->LoadSceneNow("Red"));
    world->Step(1.0f / 60);
    EXPECT_EQ(render->FramesDrawn(), 1) << "a scene loaded before the first frame is drawn in it";
    EXPECT_EQ(Centre(), 'r');

    // Unlike LoadSceneNow, this only asks for the switch: it takes place inside the next Step.
    ASSERT_TRUE(world->LoadScene("Green"));
    world->Step(1.0f / 60); // the switch happens at the end of this frame, before its objects start
    EXPECT_EQ(world->ActiveSceneName(), "Green");
    EXPECT_EQ(render->FramesDrawn(), 1) << "objects that have not started are not drawn";
    EXPECT_EQ(Centre(), 'r') << "the last drawn picture stays on the screen";

    // Green's objects have started by now, so this frame is drawn. Three steps make two drawn
    // frames, since the step that switched added none.
    world->Step(1.0f / 60);
    EXPECT_EQ(render->FramesDrawn(), 2);
    EXPECT_EQ(Centre(), 'g');
}

} // namespace
} // namespace eng::test

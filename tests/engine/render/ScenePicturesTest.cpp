// The pictures a scene's data names, found before the scene is built (a loading screen reads them).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/ScenePictures.h"
#include "engine/render/Sprite.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// The walk is depth first in data order, so the expected list can be traced: the first object
// gives a; Panel gives b, then Inner inside it gives d; Panel naming itself adds nothing; Figure
// gives c, and its b is already listed; the second a is dropped. That leaves a, b, d, c.
TEST(ScenePictures, PicturesOfTheSceneItsTemplatesAndArmaturesEachOnceInTheOrderMet) {
    const fs::path dir = fs::temp_directory_path() / "lh-scene-pictures";
    // Clears what an aborted earlier run may have left, so that only the files written below can
    // be found.
    fs::remove_all(dir);
    for (const char* sub : {"sprites/room", "templates", "armatures"}) fs::create_directories(dir / sub);
    for (const char* name : {"a", "b", "c", "d"})
        std::ofstream(dir / "sprites" / "room" / (std::string(name) + ".svg"))
            << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    // A template that places another and itself (followed once), an armature with its parts.
    std::ofstream(dir / "templates" / "Panel.json")
        << R"({"objects": [{"sprite": "Sprites/room/b"}, {"template": "Inner"}, {"template": "Panel"}]})";
    std::ofstream(dir / "templates" / "Inner.json") << R"({"sprite": "Sprites/room/d"})";
    std::ofstream(dir / "armatures" / "Figure.json")
        << R"({"bones": [{"sprite": "Sprites/room/c"}, {"sprite": "Sprites/room/b"}]})";
    // The roots are shared by the whole process, so they are kept here and put back at the end for
    // the tests that follow.
    const auto roots = Resources::Roots();
    Resources::SetRoots({dir});
    Sprite::ClearCache();
    Log::Clear();

    // The last two objects must add nothing: a text that merely begins with "Sprites" is no
    // picture name, and a template without a file is passed over.
    const auto scene = nlohmann::json::parse(R"({
        "objects": [
            {"components": [{"type": "SpriteRenderer", "sprite": "Sprites/room/a"}]},
            {"template": "Panel"},
            {"components": [{"type": "Armature", "armatureName": "Figure"}]},
            {"components": [{"type": "SpriteRenderer", "sprite": "Sprites/room/a"}]},
            {"components": [{"type": "Text", "text": "Sprites are fun"}]},
            {"template": "NoSuchTemplate"}
        ]})");
    const auto files = ScenePictureFiles(scene, dir);
    const std::vector<fs::path> expected = {dir / "sprites/room/a.svg", dir / "sprites/room/b.svg", dir / "sprites/room/d.svg",
                                            dir / "sprites/room/c.svg"};
    // Compares order as well as content. EXPECT lets the test run on after a mismatch, so the
    // roots are still restored.
    EXPECT_EQ(files, expected);

    Resources::SetRoots(roots);
    Sprite::ClearCache();
    fs::remove_all(dir);
}

} // namespace
} // namespace eng::test

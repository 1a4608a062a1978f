/*
 * Checks how resource names without extensions are turned into files under an ordered list of root
 * folders. A lookup tries the roots and the given extensions, and a name that leads outside the
 * roots is refused before any file is read. The roots and the log are static state, so a small
 * fixture sets up two roots with an empty log and clears the roots afterwards.
 */
#include "engine/io/Resources.h"

#include <array>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

using test::CountLogLines;
using test::TempFolder;

// The order counts: within one root .ogg is tried before .wav.
constexpr std::array<std::string_view, 2> kAudio{".ogg", ".wav"};

// Two roots, like the assets folder and the generated-assets folder, in a fresh temporary folder.
struct TwoRoots {
    // Members are destroyed after the destructor body runs, so the roots are cleared before their
    // folders are deleted.
    TempFolder temp;
    TwoRoots() {
        std::filesystem::create_directories(temp / "assets");
        std::filesystem::create_directories(temp / "gen-assets");
        Resources::SetRoots({temp / "assets", temp / "gen-assets"});
        Log::Clear();
    }
    ~TwoRoots() { Resources::SetRoots({}); }
};

// Three different loaders ask for the same missing name and share one log line. It is not an error
// line, since a missing resource is allowed.
TEST(Resources, MissingResourceIsAbsentAndLoggedOnce) {
    TwoRoots roots;
    EXPECT_FALSE(Resources::Find("Audio/Effect/x", kAudio));
    EXPECT_FALSE(Resources::LoadText("Audio/Effect/x"));
    EXPECT_FALSE(Resources::LoadJson("Audio/Effect/x"));
    EXPECT_EQ(CountLogLines("resource not found: Audio/Effect/x"), 1);
    EXPECT_TRUE(Log::Errors().empty());
}

TEST(Resources, FindsChineseNamesAndContent) {
    TwoRoots roots;
    const TempFolder& temp = roots.temp;
    auto clip = temp.Write("assets/Audio/Effect/按钮.ogg", "OggS");
    temp.Write("gen-assets/LanguageLocalization/Chinese.txt", "开始=开始游戏\n");

    EXPECT_EQ(Resources::Find("Audio/Effect/按钮", kAudio), clip);
    EXPECT_EQ(Resources::LoadText("LanguageLocalization/Chinese"), "开始=开始游戏\n");
    EXPECT_TRUE(Log::Lines().empty());
}

TEST(Resources, FirstRootWinsThenExtensionOrder) {
    TwoRoots roots;
    const TempFolder& temp = roots.temp;
    auto inAssets = temp.Write("assets/a.wav", "");
    temp.Write("gen-assets/a.ogg", "");
    auto wav = temp.Write("assets/b.wav", "");
    temp.Write("assets/b.ogg", "");
    auto onlyGenerated = temp.Write("gen-assets/c.ogg", "");
    auto exact = temp.Write("assets/Config/Oppo/SpreadUIConfig", "{\"show\": true}");

    EXPECT_EQ(Resources::Find("a", kAudio), inAssets);
    std::array<std::string_view, 2> wavFirst{".wav", ".ogg"};
    EXPECT_EQ(Resources::Find("b", wavFirst), wav);
    EXPECT_EQ(Resources::Find("c", kAudio), onlyGenerated);
    // With no extensions to try, the name itself must be the file. LoadJson accepts such a file as
    // well.
    EXPECT_EQ(Resources::Find("Config/Oppo/SpreadUIConfig", {}), exact);
    ASSERT_TRUE(Resources::LoadJson("Config/Oppo/SpreadUIConfig"));
    EXPECT_EQ(Resources::LoadJson("Config/Oppo/SpreadUIConfig")->at("show"), true);
}

TEST(Resources, RefusesPathsThatLeaveTheRoots) {
    TwoRoots roots;
    const TempFolder& temp = roots.temp;
    // Each of these would reach a real file if it were not refused.
    temp.Write("secret.txt", "secret");
    temp.Write("assets/Audio/secret.txt", "inside");
    // The third path ends up inside a root again and is still refused for its way there. The
    // fourth has an embedded zero byte, and the length 21 (16 + 1 + 4) keeps it in the string,
    // which would otherwise stop at .txt. The last path is absolute.
    const std::vector<std::string> paths{"../secret", "Audio/../../secret", "../assets/Audio/secret",
                                         std::string("Audio/secret.txt\0.png", 21), (temp / "secret").string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Log::Clear();
        EXPECT_FALSE(Resources::LoadText(path));
        EXPECT_TRUE(Log::Contains("resource path refused"));
    }
    EXPECT_TRUE(Resources::ListFolder("..", {}).empty());
    // Dots inside a name are not a way out.
    temp.Write("assets/Audio/a..b.txt", "dots");
    EXPECT_EQ(Resources::LoadText("Audio/a..b"), "dots");
}

TEST(Resources, ListsAFolderAcrossRoots) {
    TwoRoots roots;
    const TempFolder& temp = roots.temp;
    temp.Write("assets/Audio/Effect/b.ogg", "");
    temp.Write("assets/Audio/Effect/a.ogg", "");
    temp.Write("assets/Audio/Effect/notes.md", "");
    temp.Write("assets/Audio/Effect/.hidden.ogg", "");
    temp.Write("assets/Audio/Effect/sub/d.ogg", "");
    temp.Write("gen-assets/Audio/Effect/a.ogg", "");
    temp.Write("gen-assets/Audio/Effect/c.wav", "");
    temp.Write("gen-assets/Audio/Effect/按钮.ogg", "");

    // The two roots are merged, sorted and stripped of extensions, and a appears once though both
    // roots have it. The .md file, the hidden file and the one in the subfolder are left out.
    std::vector<std::string> expected{"Audio/Effect/a", "Audio/Effect/b", "Audio/Effect/c", "Audio/Effect/按钮"};
    EXPECT_EQ(Resources::ListFolder("Audio/Effect", kAudio), expected);
    // A trailing slash must not lead to doubled slashes in the names.
    EXPECT_EQ(Resources::ListFolder("Audio/Effect/", kAudio), expected);

    EXPECT_TRUE(Resources::ListFolder("Audio/Nothing", kAudio).empty());
    EXPECT_TRUE(Log::Contains("resource folder not found: Audio/Nothing"));
}

TEST(Resources, MalformedJsonIsAbsentAndLogged) {
    TwoRoots roots;
    const TempFolder& temp = roots.temp;
    temp.Write("assets/Config/Broken.json", "{\"a\": ");
    EXPECT_FALSE(Resources::LoadJson("Config/Broken"));
    // Unlike a missing resource, broken JSON is an error, and the line names the resource.
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find("Config/Broken"), std::string::npos);
}

} // namespace
} // namespace eng

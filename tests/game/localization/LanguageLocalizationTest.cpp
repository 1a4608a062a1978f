/*
 * Checks how localization text is parsed into key and value pairs and which of several sources
 * settles the language of a run. The parser test needs no setup. The others share a fixture that
 * writes one small Chinese and one small English table to a temporary folder and makes that folder
 * the sole resource root. The language is static state that outlives a test, so the fixture resets
 * it before and after each one. The tests then let a LanguageMgr component, the run's override or
 * both decide, and read the outcome back through LanguageLocalization.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/RunSettings.h"
#include "engine/io/Resources.h"
#include "game/localization/LanguageLocalization.h"
#include "game/localization/LanguageMgr.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

TEST(LanguageLocalizationTest, RecordFormat) {
    auto t = LanguageLocalization::Parse("a=b=c\n\nkey=文字\r\nnoequals\n=empty key\nrepeat=1\nrepeat=2");
    EXPECT_EQ(t["a"], "b") << "a third piece is dropped";
    EXPECT_EQ(t["key"], "文字\r") << "nothing is trimmed";
    EXPECT_EQ(t[""], "empty key");
    EXPECT_EQ(t["repeat"], "1");
    // Asked with count, since indexing a standard map would create the missing key.
    EXPECT_EQ(t.count("noequals"), 0u);
}

// The process id in the folder name keeps test processes running side by side apart. Tests within
// one process reuse the same folder, so TearDown removes it.
struct Tables : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("lh-lang-" + std::to_string(::getpid()));
    std::vector<fs::path> oldRoots;
    void SetUp() override {
        fs::create_directories(dir / "LanguageLocalization");
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before a lookup reads it. Both tables use the same key, so the value found tells which
        // one was loaded.
        std::ofstream(dir / "LanguageLocalization" / "Chinese.txt") << "标题=清洁客厅\n";
        std::ofstream(dir / "LanguageLocalization" / "English.txt") << "标题=Living room\n";
        // Saved before SetRoots replaces them, because TearDown has to put them back for later
        // tests in this process.
        oldRoots = eng::Resources::Roots();
        eng::Resources::SetRoots({dir});
        LanguageLocalization::Reset();
        LanguageMgr::_isFirstTimeSetLanguage = true;
    }
    void TearDown() override {
        eng::Resources::SetRoots(oldRoots);
        eng::RunSettings::Get().languageOverride.clear();
        LanguageLocalization::Reset();
        LanguageMgr::_isFirstTimeSetLanguage = true;
        fs::remove_all(dir);
    }
};

TEST_F(Tables, NothingBeforeALanguageIsSetAndTheFirstLanguageMgrDecides) {
    EXPECT_FALSE(LanguageLocalization::GetLanguage("标题").has_value());
    EXPECT_STREQ(LanguageLocalization::SpriteFolder(), LanguageLocalization::ENGSprite);
    eng::test::TestWorld tw;
    tw.Create("L1").AddComponent<LanguageMgr>(); // Chinese by default
    EXPECT_TRUE(LanguageLocalization::IsChinese);
    EXPECT_EQ(LanguageLocalization::GetLanguage("标题"), "清洁客厅");
    auto* second = tw.Create("L2").AddComponent<LanguageMgr>();
    second->CurrentLanguage = LanguageMgr::Language::English;
    EXPECT_TRUE(LanguageLocalization::IsChinese) << "later managers do nothing";
    EXPECT_FALSE(LanguageLocalization::GetLanguage("missing").has_value());
}

// A manager on its own would choose Chinese, so the English title can come from nowhere but the
// override. It must be set before the component is added, as the result is read without stepping
// the world.
TEST_F(Tables, CommandLineLanguageOverridesTheScene) {
    eng::RunSettings::Get().languageOverride = "en";
    eng::test::TestWorld tw;
    tw.Create("L").AddComponent<LanguageMgr>();
    EXPECT_FALSE(LanguageLocalization::IsChinese);
    EXPECT_EQ(LanguageLocalization::GetLanguage("标题"), "Living room");
}

TEST_F(Tables, TheCommandLineLanguageHoldsFromTheStartOfARunOnAnyScene) {
    // A run started on a room has no LanguageMgr: --lang alone decides, before the first scene.
    struct Case {
        const char* flag;
        std::optional<std::string> title; // absent: no language yet
        bool chinese;
    } cases[] = {{"zh", "清洁客厅", true}, {"en", "Living room", false}, {"", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // Both resets make the case a new run; otherwise the language left by "zh" could still be
        // in place for the cases after it.
        LanguageLocalization::Reset();
        LanguageMgr::_isFirstTimeSetLanguage = true;
        eng::RunSettings::Get().languageOverride = c.flag;
        LanguageMgr::ApplyRunLanguage();
        EXPECT_EQ(LanguageLocalization::GetLanguage("标题"), c.title);
        EXPECT_EQ(LanguageLocalization::IsChinese, c.chinese);
        // With "zh" or "en" a title is found and the flag must be false. With "" there is no title
        // and the flag stays true, so a LanguageMgr met later may still choose.
        EXPECT_EQ(LanguageMgr::_isFirstTimeSetLanguage, !c.title.has_value()) << "without the flag the entrance decides";
    }
    // The loop ended on the empty override with no language set, so English has to come from here.
    // The second call checks that applying it again changes nothing.
    eng::RunSettings::Get().languageOverride = "en";
    LanguageMgr::ApplyRunLanguage();
    LanguageMgr::ApplyRunLanguage();
    EXPECT_FALSE(LanguageLocalization::IsChinese);
    eng::test::TestWorld tw;
    auto& later = tw.Create("L");
    later.AddComponent<LanguageMgr>(); // Chinese in its scene, but the run's language is set
    EXPECT_FALSE(LanguageLocalization::IsChinese);
}

} // namespace

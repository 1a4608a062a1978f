#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    EXPECT_EQ(t.count("noequals"), 0u);
}

struct Tables : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("lh-lang-" + std::to_string(::getpid()));
    std::vector<fs::path> oldRoots;
    void SetUp() override {
        fs::create_directories(dir / "LanguageLocalization");
        std::ofstream(dir / "LanguageLocalization" / "Chinese.txt") << "标题=清洁客厅\n";
        std::ofstream(dir / "LanguageLocalization" / "English.txt") << "标题=Living room\n";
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

TEST_F(Tables, CommandLineLanguageOverridesTheScene) {
    eng::RunSettings::Get().languageOverride = "en";
    eng::test::TestWorld tw;
    tw.Create("L").AddComponent<LanguageMgr>();
    EXPECT_FALSE(LanguageLocalization::IsChinese);
    EXPECT_EQ(LanguageLocalization::GetLanguage("标题"), "Living room");
}

} // namespace

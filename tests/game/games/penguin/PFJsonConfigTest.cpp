// The penguin level file: its exact bytes, its repair, and the star updates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/io/DataFolders.h"
#include "game/games/penguin/PFJson.h"
#include "game/games/penguin/PFJsonConfig.h"
#include "support/GameRun.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Checks the level file byte by byte on a real disk folder that is made for each test and removed
// after it. A test usually writes a file, opens a config component on it, and compares both the
// file and the stars read through the component. Opening does its work while the component is
// being added, so the file must be in place before Open is called. The last test needs no file and
// parses text directly.
const std::string kBom = "\xEF\xBB\xBF";

std::string Fresh15() {
    std::string s = "{\"PFDatas\":[";
    // The comma goes in front of each entry but the first, so none trails:
    // {\"Level\":0,\"Star\":1},{\"Level\":1,\"Star\":1} and so on up to level 14.
    for (int i = 0; i < 15; ++i) s += (i ? "," : "") + std::string("{\"Level\":") + std::to_string(i) + ",\"Star\":1}";
    return s + "]}";
}

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk; text mode may translate line ends on some
    // platforms and spoil an exact comparison.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class PFLevelFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = eng::test::FreshTempDir("pf-levelfile");
        // The folder must be set before Open, because the component reads or creates its file
        // there at once.
        eng::DataFolders::SetUserData(dir);
        file = dir / "PFJsonConfig.Json";
    }
    void TearDown() override {
        // Unset before the folder is removed, so that the setting does not outlive the directory
        // it names.
        eng::DataFolders::SetUserData({});
        fs::remove_all(dir);
    }
    PFJsonConfig& Open() {
        auto& o = tw.Create("PFJsonConfig");
        return *o.AddComponent<PFJsonConfig>();
    }
    fs::path dir, file;
    eng::test::TestWorld tw;
};

TEST_F(PFLevelFile, AFreshFolderGetsFifteenOneStarEntriesCompactWithTheByteOrderMark) {
    Open();
    EXPECT_EQ(ReadAll(file), kBom + Fresh15());
    EXPECT_TRUE(eng::Log::Contains("初始化数据"));
    EXPECT_TRUE(eng::Log::Contains("数据保存成功"));
}

TEST_F(PFLevelFile, AnExistingFileIsReadWithOrWithoutTheMarkAndLeftUnchanged) {
    std::string stars = Fresh15();
    // Replaces only the first match, eight characters long, so level 0 gets three stars and level
    // 1 keeps its one.
    stars.replace(stars.find("\"Star\":1"), 8, "\"Star\":3");
    for (const std::string& text : {kBom + stars, stars}) {
        WriteAll(file, text);
        PFJsonConfig& cfg = Open();
        EXPECT_EQ(ReadAll(file), text) << "a sound file is never rewritten at start";
        EXPECT_EQ(cfg.StarOf(0), 3);
        EXPECT_EQ(cfg.StarOf(1), 1);
    }
}

TEST_F(PFLevelFile, ADamagedOrShortFileIsSetAsideAndMadeAnew) {
    const std::string cases[] = {
        "{\"PFDatas\":[{\"Level\":0,\"Star\":3}",   // cut off mid-write
        "{\"PFDatas\":[{\"Level\":0,\"Star\":3}]}", // one entry
        "{\"PFDatas\":{\"Level\":0}}",              // not a list
        "",                                         // empty
        kBom + "\x01\x02garbage",                   // not JSON at all
    };
    // The cases share one folder, so each one also shows that the .bad file of the case before is
    // replaced.
    for (const auto& text : cases) {
        WriteAll(file, text);
        Open();
        EXPECT_EQ(ReadAll(file), kBom + Fresh15()) << text;
        EXPECT_EQ(ReadAll(dir / "PFJsonConfig.Json.bad"), text) << "the damaged file is kept beside it";
    }
}

TEST_F(PFLevelFile, StarsAreKeptAtTheBestReached) {
    PFJsonConfig& cfg = Open();
    cfg.SetJson(4, 3);
    EXPECT_EQ(cfg.StarOf(4), 3);
    const auto before = fs::last_write_time(file);
    const std::string text = ReadAll(file);
    cfg.SetJson(4, 2);
    EXPECT_EQ(ReadAll(file), text) << "fewer stars leave the file as it was";
    EXPECT_EQ(fs::last_write_time(file), before);
    // Opening and the first SetJson may already have logged a save; after clearing, the line found
    // below can only come from the next call.
    eng::Log::Clear();
    cfg.SetJson(4, 3);
    EXPECT_EQ(ReadAll(file), text);
    EXPECT_TRUE(eng::Log::Contains("数据保存成功")) << "the same count rewrites the same content";
    cfg.SetJson(14, 2);
    EXPECT_EQ(cfg.StarOf(14), 2);
    // Every write went through a temporary file renamed over the old one: none is left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The exact list also rules out a .bad file, so no write was mistaken for damage.
    EXPECT_EQ(names, std::vector<std::string>{"PFJsonConfig.Json"});
}

TEST_F(PFLevelFile, ALevelWithoutAnEntryChangesNothingAndReadsAsOneStar) {
    PFJsonConfig& cfg = Open();
    const std::string text = ReadAll(file);
    // The valid levels are 0 to 14: this takes one below, the first one above and one far above.
    for (int level : {-1, 15, 100}) {
        cfg.SetJson(level, 3);
        EXPECT_EQ(ReadAll(file), text) << level;
        EXPECT_EQ(cfg.StarOf(level), 1) << level;
    }
    // An entry without its members reads as 0 stars, shown as the one star every level has.
    WriteAll(file, "{\"PFDatas\":[{}]}");
    EXPECT_EQ(cfg.StarOf(0), 1);
}

TEST(PFJson, ParsesMembersAsIntegersAndMissingOnesAsZero) {
    const auto j = PFJson::FromText(kBom + "{\"PFDatas\":[{\"Star\":2},{\"Level\":1,\"Star\":\"3\"},7,{\"Level\":99999999999}]}");
    ASSERT_TRUE(j);
    // The bare 7 is no object, yet it keeps its place as an entry of zeros, so later entries do
    // not shift to another level.
    ASSERT_EQ(j->PFDatas.size(), 4u);
    EXPECT_EQ(j->PFDatas[0].Level, 0);
    EXPECT_EQ(j->PFDatas[0].Star, 2);
    EXPECT_EQ(j->PFDatas[1].Star, 0) << "a string is not a star count";
    EXPECT_EQ(j->PFDatas[2].Star, 0);
    EXPECT_EQ(j->PFDatas[3].Level, 0) << "out of range reads as 0";
    EXPECT_FALSE(PFJson::FromText("[]"));
    EXPECT_FALSE(PFJson::FromText("{\"PFDatas\":5}"));
}

} // namespace

/*
 * Checks that JSON files are written whole or not at all, and that reading gives either a parsed
 * value or nothing plus a log line. Tests write into a temporary folder, then look at both the
 * content and the folder listing, since a leftover temporary file would show up there.
 */
#include "engine/io/JsonFile.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;

struct Progress {
    int level = 0;
    std::string name;
    std::vector<float> times;
};
// With this macro a key missing from the JSON keeps the member's default instead of throwing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Progress, level, name, times)

std::vector<std::string> FileNames(const fs::path& folder) {
    // Directory order is unspecified, so the names are sorted to compare against fixed lists.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The saves folder does not exist beforehand, so Write has to create it. The non-ASCII file name
// and text must both survive the round trip.
TEST(JsonFile, WritesARecordAndReadsItBack) {
    TempFolder temp;
    fs::path file = temp / "saves/进度.json";
    ASSERT_TRUE(JsonFile::Write(file, Progress{3, "小明", {1.5f, 2.25f}}));
    auto json = JsonFile::Read(file);
    ASSERT_TRUE(json);
    auto back = json->get<Progress>();
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.name, "小明");
    EXPECT_EQ(back.times, (std::vector<float>{1.5f, 2.25f}));
    EXPECT_EQ(FileNames(file.parent_path()), std::vector<std::string>{"进度.json"});
}

TEST(JsonFile, ReplacesTheFileInsteadOfRewritingIt) {
    TempFolder temp;
    fs::path file = temp / "record.json";
    ASSERT_TRUE(JsonFile::Write(file, {{"v", 1}}));
    // A second name for the old file: rewriting in place would change it, replacing leaves it whole.
    fs::create_hard_link(file, temp / "old.json");
    ASSERT_TRUE(JsonFile::Write(file, {{"v", 2}}));
    // Both names first point at the same file on disk. The second write gives record.json a new
    // file, so old.json still reads 1.
    EXPECT_EQ(JsonFile::Read(temp / "old.json"), nlohmann::json({{"v", 1}}));
    EXPECT_EQ(JsonFile::Read(file), nlohmann::json({{"v", 2}}));
    EXPECT_EQ(FileNames(temp.Path()), (std::vector<std::string>{"old.json", "record.json"}));
}

TEST(JsonFile, FailedWriteKeepsTheOldFile) {
    TempFolder temp;
    fs::path file = temp / "record.json";
    ASSERT_TRUE(JsonFile::Write(file, {{"v", 1}}));
    std::string before = ReadFile(file);
    Log::Clear();
    // The JSON library throws when asked to serialize bytes that are not UTF-8. Write must turn
    // that into false and one error line, with the old file untouched.
    EXPECT_FALSE(JsonFile::Write(file, {{"name", "\xff\xfe not UTF-8"}}));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Log::Errors().size(), 1u);
    EXPECT_EQ(FileNames(temp.Path()), std::vector<std::string>{"record.json"});
    // A folder where the file should be: nothing is written, no temporary file stays behind.
    fs::create_directories(temp / "taken.json");
    EXPECT_FALSE(JsonFile::Write(temp / "taken.json", {{"v", 1}}));
    EXPECT_EQ(FileNames(temp.Path()), (std::vector<std::string>{"record.json", "taken.json"}));
}

// The cases fail in different ways: no content, an end inside a string, no JSON at all, and a
// second value after a complete one. Each must read as absent and log the file's name.
TEST(JsonFile, MissingOrMalformedReadsAsAbsent) {
    TempFolder temp;
    const std::pair<const char*, const char*> cases[] = {
        {"empty.json", ""},
        {"cut.json", "{\"level\": 3, \"name\": \"小"},
        {"text.json", "level=3"},
        {"trailing.json", "{} {}"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        Log::Clear();
        EXPECT_FALSE(JsonFile::Read(temp.Write(name, content)));
        EXPECT_TRUE(Log::Contains(name));
    }
    Log::Clear();
    EXPECT_FALSE(JsonFile::Read(temp / "missing.json"));
    EXPECT_TRUE(Log::Contains("missing.json"));
}

} // namespace
} // namespace eng

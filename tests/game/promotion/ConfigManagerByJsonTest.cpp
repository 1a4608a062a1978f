/*
 * Turns JSON text resources into typed data and checks what is logged when that fails. The fixture
 * makes a private folder the resource root, a test writes files into its Config folder, and
 * AnalysisJson then loads them by a path without the extension. A resource that cannot be used
 * gives an empty result and a log line, while a bad list entry costs only that entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/promotion/ConfigManagerByJson.h"
#include "game/promotion/SpreadUIData.h"

namespace {

namespace fs = std::filesystem;

// Text resources written into a folder of their own, which is the only resource root while the test runs.
struct JsonResources : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("lh-config-json-" + std::to_string(::getpid()));
    JsonResources() {
        fs::create_directories(root / "Config");
        eng::Resources::SetRoots({root});
        eng::Log::Clear();
    }
    ~JsonResources() override {
        // The roots are shared by the whole process, so later tests need the built asset folders
        // back.
        eng::Resources::SetRoots({eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
        fs::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / "Config" / (name + ".json")) << text; }
};

TEST_F(JsonResources, ReadsMembersByNameAndLeavesMissingOnesAtTheirDefaults) {
    Write("List", R"({"SpreadUIList": [
        {"Name": "小小面包师", "GlobalName": "Little Baker", "Packname": "com.littlehelpers.bakery", "Sprite": "icon_bakery"},
        {"Name": "小小园丁", "Packname": 7, "Unknown": true}], "Other": 1})");
    auto data = ConfigManagerByJson::AnalysisJson<SpreadUIData>("Config/List");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->SpreadUIList.size(), 2u);
    EXPECT_EQ(data->SpreadUIList[0].GlobalName, "Little Baker");
    EXPECT_EQ(data->SpreadUIList[0].Sprite, "icon_bakery");
    EXPECT_EQ(data->SpreadUIList[1].Name, "小小园丁");
    EXPECT_EQ(data->SpreadUIList[1].GlobalName, "");
    EXPECT_TRUE(eng::Log::Errors().empty());
}

TEST_F(JsonResources, ListEntriesThatAreNotObjectsAreLeftOutWithALogLine) {
    Write("Mixed", R"({"SpreadUIList": [3, {"Name": "小小园丁"}, "an app", null, [1], {"Name": "小小面包师"}]})");
    eng::Log::Clear();
    auto data = ConfigManagerByJson::AnalysisJson<SpreadUIData>("Config/Mixed");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->SpreadUIList.size(), 2u) << "no blank entries";
    EXPECT_EQ(data->SpreadUIList[0].Name, "小小园丁");
    EXPECT_EQ(data->SpreadUIList[1].Name, "小小面包师");
    int logged = 0;
    // Adds 1 for a matching line and 0 otherwise. Of the six entries, the number, the string, the
    // null and the array are refused, which makes four lines.
    for (const auto& line : eng::Log::Lines()) logged += line.find("list entry is not an object") != std::string::npos;
    EXPECT_EQ(logged, 4);
}

TEST_F(JsonResources, MissingMalformedOrNonObjectResourcesAreReportedAndGiveNothing) {
    Write("Broken", R"({"SpreadUIList": [{"Name": )");
    // Valid JSON, but its top level is a list where an object is needed.
    Write("Array", R"([{"Name": "a"}])");
    for (const char* path : {"Config/Broken", "Config/Array", "Config/Missing"}) {
        SCOPED_TRACE(path);
        eng::Log::Clear();
        EXPECT_FALSE(ConfigManagerByJson::AnalysisJson<SpreadUIData>(path));
        EXPECT_TRUE(eng::Log::Contains(ConfigManagerByJson::kParseError));
    }
}

TEST_F(JsonResources, AnEmptyPathIsRefusedWithAWarning) {
    EXPECT_FALSE(ConfigManagerByJson::AnalysisJson<SpreadUIData>(""));
    EXPECT_TRUE(eng::Log::Contains("warning: jsonPath IsNullOrEmpty"));
}

} // namespace

/*
 * Checks how the "more games" list is chosen, read and kept for each store channel. The channel
 * picks a path, the first call of SpreadUIList reads the JSON found there, and later calls return
 * what that first call left, be it a list or nothing. The shipped files are read through the built
 * resource roots, while the malformed one comes from a temporary root that has to be undone
 * afterwards because the roots are shared by the process.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "game/promotion/ConfigManagerByJson.h"
#include "game/promotion/SpreadUIData.h"
#include "game/promotion/UIMoreGameConfig.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using Config = UIMoreGameConfig::Config;

TEST(UIMoreGameConfig, EachChannelReadsItsOwnFileAndAnyOtherValueTheOppoOne) {
    EXPECT_EQ(UIMoreGameConfig::PathOf(Config::Oppo), "Config/Oppo/SpreadUIConfig");
    EXPECT_EQ(UIMoreGameConfig::PathOf(Config::Vivo), "Config/Vivo/SpreadUIConfig");
    EXPECT_EQ(UIMoreGameConfig::PathOf(Config::XiaoMi), "Config/XiaoMi/SpreadUIConfig");
    // 7 is none of the channels tested above, so this takes the fallback path.
    EXPECT_EQ(UIMoreGameConfig::PathOf(static_cast<Config>(7)), "Config/Oppo/SpreadUIConfig");

    eng::test::TestWorld tw;
    auto* config = tw.Create("Config").AddComponent<UIMoreGameConfig>();
    config->CurrentConfig = Config::XiaoMi;
    const auto& list = config->SpreadUIList();
    EXPECT_EQ(config->_configPath, "Config/XiaoMi/SpreadUIConfig");
    ASSERT_FALSE(list.empty());
    // The channel is changed after the first read. The same address and the old path show that the
    // file is not read a second time.
    config->CurrentConfig = Config::Vivo;
    EXPECT_EQ(&config->SpreadUIList(), &list) << "read once and kept";
    EXPECT_EQ(config->_configPath, "Config/XiaoMi/SpreadUIConfig");
}

TEST(UIMoreGameConfig, EveryShippedChannelPromotesDistinctAppsWithIconsAndPackagesOfOurOwn) {
    eng::test::TestWorld tw;
    for (Config c : {Config::Oppo, Config::Vivo, Config::XiaoMi}) {
        SCOPED_TRACE(UIMoreGameConfig::PathOf(c));
        auto data = ConfigManagerByJson::AnalysisJson<SpreadUIData>(UIMoreGameConfig::PathOf(c));
        ASSERT_TRUE(data);
        EXPECT_GE(data->SpreadUIList.size(), 4u) << "the icon row after the cartoon has four slots";
        std::set<std::string> names;
        for (const SpreadUINode& app : data->SpreadUIList) {
            // insert reports false for a name that is already in the set, so a repeated Name fails
            // here.
            EXPECT_TRUE(names.insert(app.Name).second) << "entries are told apart by Name: " << app.Name;
            EXPECT_FALSE(app.GlobalName.empty()) << app.Name;
            // rfind with position 0 can match only at the start, so this is a test for the prefix.
            EXPECT_EQ(app.Packname.rfind("com.littlehelpers.", 0), 0u) << app.Packname;
            EXPECT_TRUE(eng::Sprite::Load("Sprite/" + app.Sprite)) << app.Sprite;
        }
    }
}

TEST(UIMoreGameConfig, AMalformedChannelFileIsReportedOnceAndLeavesTheListEmpty) {
    const fs::path root = fs::temp_directory_path() / ("lh-bad-channel-" + std::to_string(::getpid()));
    fs::create_directories(root / "Config/Vivo");
    // The array is opened and not closed, so the text is not valid JSON.
    std::ofstream(root / "Config/Vivo/SpreadUIConfig.json") << "{\"SpreadUIList\": [";
    // The temporary folder is the only root, so the shipped file cannot stand in for the broken
    // one.
    eng::Resources::SetRoots({root});
    {
        eng::test::TestWorld tw;
        auto* config = tw.Create("Config").AddComponent<UIMoreGameConfig>();
        config->CurrentConfig = Config::Vivo;
        EXPECT_TRUE(config->SpreadUIList().empty());
        // Counted after the first read; the second request for the list must leave the number as
        // it is, though the list is still empty.
        const size_t errors = eng::Log::Errors().size();
        EXPECT_TRUE(eng::Log::Contains(ConfigManagerByJson::kParseError));
        EXPECT_TRUE(config->SpreadUIList().empty());
        EXPECT_EQ(eng::Log::Errors().size(), errors);
    }
    eng::Resources::SetRoots({eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
    fs::remove_all(root);
}

} // namespace

// The promotion pieces as the entrance places them: hidden under the cartoon, then the row rising with
// four different apps of the build's channel, the fold-out group and the settings button.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PromotionFixture.h"
#include "game/promotion/UIMoreGameConfig.h"
#include "game/promotion/UIMoreGameItemMgr.h"
#include "game/shell/EntranceMgr.h"

namespace {

using promotest::Promotion;

TEST_F(Promotion, TheEntranceShowsItsPromotionOnlyOnceTheCartoonIsOver) {
    EntranceMgr::_isPlayCartoon = false;
    ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
    tw.StepSeconds(1);
    auto* row = tw->FindComponent<UIMoreGameItemMgr>(true);
    ASSERT_TRUE(row);
    for (const char* name : {"BtnSettings", "MoreGroup"}) EXPECT_FALSE(Shown(Find(name))) << name << " under the cartoon";
    for (const auto& slot : row->_items) EXPECT_FALSE(Shown(slot.Get()));

    Tap(Find("BtnSkip"));
    tw.StepSeconds(2);
    for (const char* name : {"BtnSettings", "MoreGroup"}) EXPECT_TRUE(Shown(Find(name))) << name;
    std::set<std::string> names;
    const auto& channel = UIMoreGameConfig::Instance()->SpreadUIList();
    for (const auto& slot : row->_items) {
        ASSERT_TRUE(Shown(slot.Get()));
        EXPECT_TRUE(std::any_of(channel.begin(), channel.end(), [&](const SpreadUINode& a) { return a.Name == slot->Name(); }))
            << slot->Name() << " is an app of the channel";
        names.insert(slot->Name());
    }
    EXPECT_EQ(names.size(), row->_items.size());
    EXPECT_EQ(UIMoreGameConfig::Instance()->_configPath, "Config/Oppo/SpreadUIConfig") << "the scene's channel";
}

} // namespace

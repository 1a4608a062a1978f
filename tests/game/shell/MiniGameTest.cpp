// The entrance's mini-game buttons: each reports its page, then opens its game through the loading screen.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/shell/UIMiniGameMgr.h"

namespace {

using shelltest::Shell;

// The manager is wired by hand through its three button fields, and one step runs before the first
// press. The test then calls Press() on each button directly, so no pointer position is worked out
// here.
TEST_F(Shell, EachMiniGameButtonReportsItsPageAndOpensItsGame) {
    eng::Object& canvas = tw.Create("Canvas");
    canvas.AddComponent<eng::RectTransform>();
    canvas.AddComponent<eng::Canvas>();
    auto button = [&](const char* name) {
        eng::Object& o = tw.Create(name, &canvas);
        o.AddComponent<eng::RectTransform>()->sizeDelta = {220, 220};
        o.AddComponent<eng::Image>();
        return o.AddComponent<eng::Button>();
    };
    auto* mgr = tw.Create("MiniGames").AddComponent<UIMiniGameMgr>();
    mgr->_btnGame1 = eng::Ref<eng::Button>(button("Penguin"));
    mgr->_btnGame2 = eng::Ref<eng::Button>(button("Basketball"));
    mgr->_btnGame3 = eng::Ref<eng::Button>(button("Pill"));
    tw.Step();
    const struct {
        eng::Ref<eng::Button> button;
        const char* scene;
        const char* page;
    } cases[] = {{mgr->_btnGame1, "保护企鹅", "LH_Penguin"},
                 {mgr->_btnGame2, "投篮游戏", "LH_Shoot"},
                 {mgr->_btnGame3, "药丸小游戏", "LH_Default"}};
    // The journal grows over the whole loop, so the expected size goes up by one for each press:
    // 1, 2, 3. A page reported twice, or an extra activity call, fails at the case that caused it,
    // and back() is read only once the size is known not to be zero.
    size_t calls = 0;
    for (const auto& c : cases) {
        c.button->Press();
        EXPECT_EQ(SceneMgr::Instance().SceneName, c.scene);
        const auto& activity = eng::Journal::Activity();
        ASSERT_EQ(activity.size(), ++calls) << c.scene;
        EXPECT_EQ(activity.back().method, "PageBegin");
        EXPECT_EQ(activity.back().args, nlohmann::json::array({c.page}));
    }
    EXPECT_EQ(Played("按钮"), 3);
}

} // namespace

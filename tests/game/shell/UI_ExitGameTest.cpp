/*
 * Opens the quit dialog with the back key, works its stay, go and quit buttons, and checks the
 * time scale, the promoted app on show and the calls left in the activity journal. The dialog is
 * made from its template and lives on across scene loads, so a test keeps one pointer while the
 * scenes change under it. Make() has to come before the first back key. What the dialog promotes
 * comes from a channel's configuration file, which one fixture replaces with an empty list before
 * the dialog is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "LevelShellFixture.h"
#include "engine/core/BuildPaths.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/promotion/ConfigManagerByJson.h"
#include "game/promotion/SpreadUIData.h"
#include "game/promotion/UIMoreGameConfig.h"
#include "game/shell/UI_ExitGame.h"

namespace {

namespace fs = std::filesystem;
using levelshell::LevelShell;

struct QuitDialog : LevelShell {
    UI_ExitGame* dialog = nullptr;
    void Make() {
        eng::Object* o = tw->InstantiateTemplate("UI_ExitGame");
        dialog = o ? o->GetComponent<UI_ExitGame>() : nullptr;
        tw.Step();
    }
    // at() throws on an empty list or an index out of range, so this is for use only after the
    // dialog has opened with an app to show.
    const SpreadUINode& ShownApp() const { return dialog->SpreadUIList().at(static_cast<size_t>(dialog->_index)); }
};

TEST_F(QuitDialog, TheBackKeyOpensItOnceWithAPromotedAppAndFreezesTheGame) {
    Make();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsShown());
    BackKey();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(tw->Time().timeScale, 0);
    EXPECT_EQ(Played("按钮"), 1);
    ASSERT_FALSE(dialog->SpreadUIList().empty());
    EXPECT_EQ(dialog->_gameIcon->sprite, "Sprite/" + ShownApp().Sprite);
    EXPECT_TRUE(dialog->_gameIcon->GetSprite()) << "the icon file exists";
    EXPECT_EQ(dialog->_txtGameName->text, ShownApp().Name);
    EXPECT_TRUE(dialog->_btnGo->GetObject().ActiveInHierarchy());
    auto* title = Find("退出游戏")->GetComponent<eng::Image>();
    EXPECT_EQ(title->GetSprite()->Name(), "LanguageLocalization/Sprites/CNSprite/UI/退出游戏");

    // Index and icon are both remembered, since a second opening could choose another app without
    // changing anything else. Five presses make it less likely that such a choice goes unnoticed
    // by landing on the same app.
    const int index = dialog->_index;
    const std::string icon = dialog->_gameIcon->sprite;
    for (int i = 0; i < 5; ++i) BackKey();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(Played("按钮"), 1) << "a second back key does nothing";
    EXPECT_EQ(dialog->_index, index);
    EXPECT_EQ(dialog->_gameIcon->sprite, icon);
}

TEST_F(QuitDialog, TheBackKeyIsIgnoredOnTheLoadingScreen) {
    Make();
    ASSERT_TRUE(tw->LoadSceneNow("SceneLoading"));
    BackKey();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(tw->Time().timeScale, 1);
    ASSERT_TRUE(tw->LoadSceneNow("ShellDemo"));
    BackKey();
    EXPECT_TRUE(dialog->IsShown()) << "the same dialog, kept across both loads";
}

// The argument is read only after the count of one is asserted, so the journal has a last entry.
// Opening the store page must not unfreeze the game; the stay button does that.
TEST_F(QuitDialog, GoOpensTheShownAppsStorePageAndTheGameStaysFrozenUntilClose) {
    Make();
    BackKey();
    TapUI("GoButton");
    ASSERT_EQ(Calls("RateUs"), 1);
    EXPECT_EQ(eng::Journal::Activity().back().args, nlohmann::json::array({ShownApp().Packname}));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(tw->Time().timeScale, 0);
    TapUI("StayButton");
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(tw->Time().timeScale, 1);
}

// Both scales are tried in turn: 0 must come back as 0 and 1 as 1. A Close() that set a fixed
// value would fail one of the two.
TEST_F(QuitDialog, ClosingGivesBackTheTimeScaleItFoundSoAPausedLevelStaysPaused) {
    Make();
    tw->SetTimeScale(0); // the pause menu is open
    BackKey();
    dialog->Close();
    EXPECT_EQ(tw->Time().timeScale, 0);
    tw->SetTimeScale(1);
    BackKey();
    dialog->Close();
    EXPECT_EQ(tw->Time().timeScale, 1);
}

TEST_F(QuitDialog, QuitAsksTheActivityToEndTheApplication) {
    Make();
    BackKey();
    TapUI("QuitButton");
    EXPECT_EQ(Calls("ExitGame"), 1);
}

// The step gives the second dialog a frame to remove itself. The survivor must be the older one,
// because the pointer held here and Instance() have to agree.
TEST_F(QuitDialog, ACopyInALaterSceneDestroysItself) {
    Make();
    ASSERT_TRUE(tw->LoadSceneNow("ShellDemo")); // carries its own quit dialog
    tw.Step();
    EXPECT_EQ(tw->FindComponents<UI_ExitGame>(true).size(), 1u);
    EXPECT_EQ(UI_ExitGame::Instance(), dialog);
}

// The configuration object exists before the dialog is made and is absent from the later scenes,
// so the channel has to be remembered. The expected list is parsed straight from the channel's
// file and compared entry by entry, in order.
TEST_F(QuitDialog, TheChannelIsTheOneConfiguredInTheFirstScene) {
    tw.Create("Config").AddComponent<UIMoreGameConfig>()->CurrentConfig = UIMoreGameConfig::Config::XiaoMi;
    Make();
    ASSERT_TRUE(tw->LoadSceneNow("SceneLoading")); // no configuration here
    ASSERT_TRUE(tw->LoadSceneNow("Playground"));
    BackKey();
    auto expected = ConfigManagerByJson::AnalysisJson<SpreadUIData>("Config/XiaoMi/SpreadUIConfig").value().SpreadUIList;
    ASSERT_EQ(dialog->SpreadUIList().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(dialog->SpreadUIList()[i].Packname, expected[i].Packname);
}

// Puts a temporary root ahead of the built assets, so that its empty list is found for the channel
// used when none is configured. The destructor restores the roots before it deletes the folder
// they pointed to.
struct EmptyChannel : QuitDialog {
    fs::path root = fs::temp_directory_path() / ("lh-empty-channel-" + std::to_string(::getpid()));
    EmptyChannel() {
        fs::create_directories(root / "Config/Oppo");
        std::ofstream(root / "Config/Oppo/SpreadUIConfig.json") << R"({"SpreadUIList": []})";
        eng::Resources::SetRoots({root, eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
    }
    ~EmptyChannel() override {
        eng::Resources::SetRoots({eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
        fs::remove_all(root);
    }
};

TEST_F(EmptyChannel, AnEmptyPromotionListOpensTheDialogWithoutAnIconOrGoButton) {
    Make();
    BackKey();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->SpreadUIList().empty());
    EXPECT_FALSE(dialog->_gameIcon->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(dialog->_btnGo->GetObject().ActiveInHierarchy());
    // Called directly, as the hidden button cannot be tapped; with no app to show it must not
    // reach the store.
    dialog->GoToShownApp();
    EXPECT_EQ(Calls("RateUs"), 0);
    EXPECT_TRUE(Shown("StayButton"));
    EXPECT_TRUE(Shown("QuitButton"));
}

} // namespace

/*
 * Drives the pause menu through taps and direct calls and checks what it does to time, scenes,
 * delayed calls and speech. Tests of the menu alone build it from its template with Make(); those
 * that need a reloadable scene load "ShellDemo" and take GameUI's instance from there. Pausing
 * sets the time scale to 0, and each way out, be it continue, replay or return, has to bring it
 * back to 1. Replay and return must also cut off work that was started before them, which the
 * tests show by stepping past the moment it would have happened.
 */
#include <gtest/gtest.h>

#include "LevelShellFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/VoiceManager.h"
#include "game/core/WaitToDoSomething.h"
#include "game/shell/GameUI.h"

namespace {

using levelshell::LevelShell;

struct PauseMenu : LevelShell {
    GameUI* ui = nullptr;
    // Leaves ui null when the template or its component is missing, which the caller has to check.
    // The step gives the new menu its first frame before it is used.
    void Make() {
        eng::Object* o = tw->InstantiateTemplate("GameUI");
        ui = o ? o->GetComponent<GameUI>() : nullptr;
        tw.Step();
    }
};

TEST_F(PauseMenu, PauseFreezesTheGameAndShowsTheMenuAndContinueUndoesIt) {
    Make();
    ASSERT_TRUE(ui);
    EXPECT_TRUE(Shown("PauseButton"));
    EXPECT_FALSE(Shown("PauseMenu"));
    TapUI("PauseButton");
    EXPECT_EQ(tw->Time().timeScale, 0);
    EXPECT_TRUE(Shown("PauseMenu"));
    EXPECT_FALSE(Shown("PauseButton"));
    EXPECT_EQ(Played("按钮"), 1);
    TapUI("ContinueButton");
    EXPECT_EQ(tw->Time().timeScale, 1);
    EXPECT_FALSE(Shown("PauseMenu"));
    EXPECT_TRUE(Shown("PauseButton"));
    // The click count runs on from the pause tap, so 2 means one sound for each of the two
    // buttons.
    EXPECT_EQ(Played("按钮"), 2);
}

TEST_F(PauseMenu, TheMenuIsLaidOutForTheScreensOrientation) {
    struct Case {
        eng::Orientation orientation;
        eng::Vec2 reference;
    };
    // Of these three orientations just LandscapeLeft gets the wide reference; LandscapeRight
    // shares the tall one with Portrait.
    const Case cases[] = {{eng::Orientation::LandscapeLeft, {1920, 1080}},
                          {eng::Orientation::Portrait, {1080, 2340}},
                          {eng::Orientation::LandscapeRight, {1080, 2340}}};
    Make();
    auto* canvas = ui->GetObject().GetComponent<eng::Canvas>();
    for (const Case& c : cases) {
        eng::Screen::SetOrientation(c.orientation);
        // Puts in a value that no case expects, so a match afterwards must come from this Pause()
        // and not from the round before.
        canvas->SetReferenceResolution({1, 1});
        ui->Pause();
        EXPECT_EQ(canvas->referenceResolution, c.reference) << static_cast<int>(c.orientation);
        ui->Continue();
    }
}

TEST_F(PauseMenu, ReplayDropsThePendingDelayedCallsBeforeTheSceneReloads) {
    ASSERT_TRUE(tw->LoadSceneNow("ShellDemo"));
    tw.Step();
    ui = GameUI::Instance();
    int ran = 0;
    // A call due at once and one due in half a second: both have to be dropped, and the one-second
    // step below outlasts both.
    WaitToDoSomething::Instance()->WaitForTimeToDo(0, [&] { ++ran; });
    WaitToDoSomething::Instance()->WaitForTimeToDo(0.5f, [&] { ++ran; });
    // The scene has the same name before and after, so the name cannot prove a reload. This object
    // belongs to the old scene, and its reference turns empty when that scene goes.
    eng::Ref<eng::Object> marker(&tw.Create("MadeBeforeReplay"));
    ui->Pause();
    ui->Replay();
    EXPECT_EQ(tw->Time().timeScale, 1);
    tw.StepSeconds(1);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(marker) << "the scene was reloaded";
    EXPECT_EQ(tw->ActiveSceneName(), "ShellDemo") << "directly, without the loading screen";
    EXPECT_FALSE(Shown("PauseMenu"));
}

TEST_F(PauseMenu, ReturnGoesToItsSceneThroughTheLoadingScreen) {
    Make();
    TapUI("PauseButton");
    TapUI("ReturnButton");
    EXPECT_EQ(tw->Time().timeScale, 1);
    // The destination is already recorded while the active scene is still the loading screen.
    EXPECT_EQ(SceneMgr::Instance().SceneName, std::optional<std::string>("关卡选择"));
    EXPECT_EQ(tw->ActiveSceneName(), "SceneLoading");
}

TEST_F(PauseMenu, ReplayAndReturnStopTheSequenceOfSpokenLines) {
    for (const std::string way : {"Replay", "Return"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(tw->LoadSceneNow("ShellDemo"));
        tw.Step();
        // Creates a voice manager just when there is none, so the second round can use one that
        // survived the first.
        if (!VoiceManager::Instance()) tw.Create("Voices").AddComponent<VoiceManager>();
        tw.Step();
        VoiceManager* voices = VoiceManager::Instance();
        ASSERT_TRUE(voices);
        ASSERT_GE(voices->_voiceDictionary.size(), 2u);
        // Two arbitrary recordings will do, as the test is about the sequence and not about what
        // is said.
        const std::string first = voices->_voiceDictionary.begin()->first;
        const std::string second = std::next(voices->_voiceDictionary.begin())->first;
        voices->PlayVoices(std::vector<std::string>{first, second});
        ui = GameUI::Instance();
        ASSERT_TRUE(ui);
        if (way == "Replay") ui->Replay();
        else ui->Return("关卡选择");
        EXPECT_EQ(voices->_index, VoiceManager::kNoSequence);
        // Steps half a second past the first line's length, the point at which the old sequence
        // would have gone on to its second line.
        tw.StepSeconds(static_cast<float>(voices->_voiceDictionary.begin()->second->Length()) + 0.5f);
        EXPECT_EQ(voices->_index, VoiceManager::kNoSequence) << "the old sequence's wait never ends in the next scene";
        EXPECT_FALSE(voices->_voiceSource->IsPlaying()) << "nothing goes on speaking";
    }
}

TEST_F(PauseMenu, TheTitleTakesTheLocalizedPictureAndWordsOfItsName) {
    for (const char* lang : {"Chinese", "English"}) {
        SCOPED_TRACE(lang);
        // The language is set before the menu is made, so the title is built in it.
        LanguageLocalization::SetLanguage(lang, false);
        tw.Step();
        Make();
        ASSERT_TRUE(ui->_img);
        auto sprite = ui->_img->GetSprite();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Name(), std::string("LanguageLocalization/Sprites/") +
                                      (LanguageLocalization::IsChinese ? "CNSprite" : "ENGSprite") + "/UI/暂停");
        EXPECT_EQ(ui->_img->GetRectTransform()->Size(), (eng::Vec2{720, 180}));
        auto* label = ui->_img->GetObject().Child("Label")->GetComponent<eng::Text>();
        EXPECT_EQ(label->text, LanguageLocalization::IsChinese ? "暂停" : "Paused");
        // Each round makes its own menu, so the old one has to go before the next language.
        tw->Destroy(ui->GetObject());
        tw.Step();
    }
}

} // namespace

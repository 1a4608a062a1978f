// The settings slide-in and the rate, about, contact and like panels.
#include <gtest/gtest.h>

#include "PromotionFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioManager.h"
#include "game/promotion/MakerInfo.h"
#include "game/promotion/RateUsCanvas.h"
#include "game/promotion/SpreadUI.h"
#include "game/promotion/UIAboutUsMgr.h"
#include "game/promotion/UI_ContactUs.h"
#include "game/promotion/UI_LikeUs.h"

namespace {

using promotest::Promotion;

struct Settings : Promotion {
    SpreadUI* spread = nullptr;
    // The frame between creating the canvas and the lookup lets its components start. The pointer
    // kept in `spread` belongs to the world and lasts as long as the scene.
    void Make() {
        ASSERT_TRUE(tw->InstantiateTemplate("promotion/SettingsCanvas"));
        tw.Step();
        spread = tw->FindComponent<SpreadUI>();
        ASSERT_TRUE(spread);
    }
    // Waits 0.6 s so the slide is over before a test taps or measures anything.
    void Open(const std::string& panel) {
        spread->Show(panel);
        tw.StepSeconds(0.6f);
    }
};

struct MuteCase {
    bool bgm, effect, voice;
};

class Switches : public Settings, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(Switches, ShowTheRealMuteStatesAndLeaveThemAsTheyWere) {
    const MuteCase c = GetParam();
    AudioManager* audio = AudioManager::Instance();
    tw.Step();
    if (c.bgm) audio->MuteBGM();
    if (c.effect) audio->MuteEffect();
    if (c.voice) audio->MuteVoice();
    // The canvas is built after the muting, so the switches have to pick up states that already
    // exist.
    Make();
    const std::pair<eng::Toggle*, bool> switches[] = {
        {spread->togBGM.Get(), c.bgm}, {spread->togEffect.Get(), c.effect}, {spread->togVoice.Get(), c.voice}};
    for (const auto& [toggle, muted] : switches) {
        ASSERT_TRUE(toggle);
        // A switch is on when the sound is heard, so isOn is the opposite of muted, and the "Off"
        // picture shows exactly while the sound is muted.
        EXPECT_EQ(toggle->isOn, !muted) << toggle->GetObject().Name();
        EXPECT_EQ(toggle->GetObject().Child("Off")->ActiveSelf(), muted) << toggle->GetObject().Name();
    }
    // Giving the switches their first position must not act like a tap. If it did, building the
    // panel would change the player's own choice.
    EXPECT_EQ(audio->IsMuteBGM(), c.bgm);
    EXPECT_EQ(audio->IsMuteEffect(), c.effect);
    EXPECT_EQ(audio->IsMuteVoice(), c.voice);

    Open("SettingsPanel");
    Tap(&spread->togBGM->GetObject());
    EXPECT_EQ(audio->IsMuteBGM(), !c.bgm) << "a tap flips the music";
    // After the flip the switch equals the old mute state: music that began muted (true) is now
    // heard, so isOn is true.
    EXPECT_EQ(spread->togBGM->isOn, c.bgm);
    EXPECT_EQ(spread->togBGM->GetObject().Child("Off")->ActiveSelf(), !c.bgm);
    Tap(&spread->togVoice->GetObject());
    EXPECT_EQ(audio->IsMuteVoice(), !c.voice);
    // The effects switch was not tapped, so its state must survive the taps on its neighbours.
    EXPECT_EQ(audio->IsMuteEffect(), c.effect);
}

INSTANTIATE_TEST_SUITE_P(MuteStates, Switches,
                         ::testing::Values(MuteCase{false, false, false}, MuteCase{true, false, false},
                                           MuteCase{false, true, false}, MuteCase{false, false, true},
                                           MuteCase{true, true, true}));

TEST_F(Settings, PanelsSlideInAndOutAndTheMaskStaysWhileOneIsLeft) {
    Make();
    eng::Object* settings = Find("SettingsPanel");
    eng::Object* about = Find("AboutPanel");
    eng::Object* mask = spread->_goMask.Get();
    Open("SettingsPanel");
    EXPECT_TRUE(Shown(settings));
    EXPECT_NEAR(settings->GetComponent<eng::RectTransform>()->anchoredPosition.y, 0, 0.5f);
    EXPECT_TRUE(Shown(mask));
    Open("AboutPanel");
    spread->Close("AboutPanel");
    // Halfway through closing, the panel is still sliding and has to stay visible; by 0.6 s it is
    // at kOutY and hidden.
    tw.StepSeconds(0.3f);
    EXPECT_TRUE(Shown(about)) << "hidden only once slid out";
    tw.StepSeconds(0.3f);
    EXPECT_FALSE(Shown(about));
    EXPECT_NEAR(about->GetComponent<eng::RectTransform>()->anchoredPosition.y, SpreadUI::kOutY, 0.5f);
    EXPECT_TRUE(Shown(mask)) << "the settings panel is still open";
    spread->Close("SettingsPanel");
    tw.StepSeconds(0.6f);
    EXPECT_FALSE(Shown(settings));
    EXPECT_FALSE(Shown(mask));
    // Two panels opened and two closed, with one click sound for each.
    EXPECT_EQ(Played("按钮"), 4);
}

class RateCanvas : public Promotion, public ::testing::WithParamInterface<bool> {};

TEST_P(RateCanvas, ShowsItselfAtOnceWithTheReferenceOfTheScreensOrientation) {
    const bool portrait = GetParam();
    // Set before the canvas is created, since the canvas takes its reference size from the
    // orientation as it starts.
    eng::Screen::SetOrientation(portrait ? eng::Orientation::Portrait : eng::Orientation::LandscapeLeft);
    eng::Object* root = tw->InstantiateTemplate("Prefabs/自动弹出评分Canvas");
    ASSERT_TRUE(root);
    tw.Step();
    EXPECT_EQ(root->GetComponent<eng::Canvas>()->referenceResolution, (portrait ? eng::Vec2{1080, 1920} : eng::Vec2{1920, 1080}));
    EXPECT_TRUE(Shown(Find("RateUsPannel")));
    EXPECT_TRUE(Shown(Find("Mask")));
    EXPECT_EQ(Played("可以给我们五个星星支持吗"), 1);
    EXPECT_TRUE(eng::Log::Contains("RateUsCanvas-》Show"));
}

INSTANTIATE_TEST_SUITE_P(Orientation, RateCanvas, ::testing::Bool());

TEST_F(Promotion, EitherRatingAnswerRemovesTheCanvasAndOnlyTheYesOpensTheStore) {
    const struct {
        const char* button;
        int rateMe;
    } cases[] = {{"LikeButton", 1}, {"NoButton", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        eng::Journal::Clear();
        // The reference turns empty once its object is destroyed, which is how the last check sees
        // that the canvas is gone.
        eng::Ref<eng::Object> root(tw->InstantiateTemplate("Prefabs/自动弹出评分Canvas"));
        tw.Step(2);
        Tap(Under(root->Name(), c.button));
        EXPECT_EQ(Calls("RateMe"), c.rateMe);
        EXPECT_FALSE(root);
    }
}

struct About : Settings {
    UIAboutUsMgr* about = nullptr;
    void OpenAbout(bool protocol) {
        Make();
        about = Find("AboutPanel")->GetComponent<UIAboutUsMgr>();
        // Has to be set before the panel is shown: the panel looks up its protocol button
        // according to this flag, and a later change would miss that lookup.
        about->IsShowXieYi = protocol;
        Open("SettingsPanel");
        Open("AboutPanel");
    }
};

TEST_F(About, EachCloseButtonHidesBothTexts) {
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        LanguageLocalization::IsChinese = chinese;
        // An empty scene removes the canvas of the pass before, so lookups by name find the new
        // one. The language is set first because the panel picks its text from it.
        tw->LoadSceneFromJson({{"objects", nlohmann::json::array()}}, chinese ? "A" : "B");
        tw.Step();
        OpenAbout(true);
        EXPECT_EQ(Shown(about->_goScroll_Cn.Get()), chinese) << "the text of the current language shows";
        EXPECT_EQ(Shown(about->_goScroll_En.Get()), !chinese);
        Tap(&(chinese ? about->_btnClose_Cn : about->_btnClose_En)->GetObject());
        // ActiveSelf reads each text's own state, so hiding just the panel around them would not
        // pass.
        EXPECT_FALSE(about->_goScroll_Cn->ActiveSelf());
        EXPECT_FALSE(about->_goScroll_En->ActiveSelf());
        EXPECT_GE(Played("按钮"), 1);
    }
}

TEST_F(About, TheWebButtonOpensTheMakersPageAndTheProtocolButtonOnlyWhenWired) {
    for (const bool protocol : {false, true}) {
        SCOPED_TRACE(protocol ? "protocol wired" : "protocol not wired");
        eng::Journal::Clear();
        tw->LoadSceneFromJson({{"objects", nlohmann::json::array()}}, protocol ? "A" : "B");
        tw.Step();
        OpenAbout(protocol);
        EXPECT_EQ(static_cast<bool>(about->_btnXieYi), protocol) << "looked up only when wired";
        // The button object exists in both passes. Without the flag nothing listens to it, so the
        // tap must make no call.
        Tap(Under("AboutPanel", "隐私协议"));
        EXPECT_EQ(Calls("GoToProtocol"), protocol ? 1 : 0);
        Tap(Under("AboutPanel", "关于我们"));
        ASSERT_EQ(Calls(eng::ActivityBridge::kOpenUrl), 1);
        // The protocol call, if there is one, comes before this tap, so the last entry is the web
        // page.
        EXPECT_EQ(eng::Journal::Activity().back().args, nlohmann::json::array({MakerInfo::Get().web}));
    }
}

TEST_F(Promotion, ContactAndLikeButtonsCallTheActivityAndEndThePause) {
    auto* contact = tw.Create("Contact").AddComponent<UI_ContactUs>();
    auto* like = tw.Create("Like").AddComponent<UI_LikeUs>();
    tw.Step();
    // One row per button. A null method marks the two that just end the pause and must leave the
    // activity alone.
    const struct {
        const char* what;
        std::function<void()> press;
        const char* method; // nullptr: none
        nlohmann::json args;
    } cases[] = {
        {"mail", [&] { contact->SendEmail(); }, "SendEmail", nlohmann::json::array()},
        {"chat", [&] { contact->SendQQ(); }, "SendQQMsg", nlohmann::json::array({MakerInfo::Get().qq})},
        {"contact back", [&] { contact->Back(); }, nullptr, {}},
        {"like", [&] { like->LikeUs(); }, "RateMe", nlohmann::json::array()},
        {"no thanks", [&] { like->DontLikeUs(); }, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Journal::Clear();
        // Starts each row paused, so the scale of 1 checked below must come from this press and
        // not from the row before.
        tw->SetTimeScale(0);
        c.press();
        EXPECT_EQ(tw->Time().timeScale, 1);
        if (!c.method) {
            EXPECT_TRUE(eng::Journal::Activity().empty());
            continue;
        }
        ASSERT_EQ(eng::Journal::Activity().size(), 1u);
        EXPECT_EQ(eng::Journal::Activity()[0].method, c.method);
        EXPECT_EQ(eng::Journal::Activity()[0].args, c.args);
    }
}

} // namespace

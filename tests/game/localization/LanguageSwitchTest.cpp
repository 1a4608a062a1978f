// The language switch on the entrance, the language items and the pill game's localized pictures.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/audio/VoiceManager.h"
#include "game/localization/LanguageLocalization.h"
#include "game/localization/LanguageMgr.h"
#include "game/localization/PillIsChanese.h"
#include "game/localization/UI_LanguageMgr.h"
#include "game/shell/EntranceMgr.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

// Puts back the static and stored state that outlasts a TestWorld. The fixtures call it from
// constructor and destructor bodies, so their world member already exists at the first call and
// still exists at the last.
void FreshRun() {
    EntranceMgr::_isPlayCartoon = false;
    LanguageMgr::_isFirstTimeSetLanguage = true;
    LanguageLocalization::Reset();
    eng::RunSettings::Get().languageOverride.clear();
    eng::KeyValueStore::Main().DeleteAll();
}

// Drives the real entrance scene by object name. Objects are looked up again on each call because
// a language change reloads the scene and replaces them.
struct LanguageSwitch : ::testing::Test {
    LanguageSwitch() { FreshRun(); }
    ~LanguageSwitch() override { FreshRun(); }
    TestWorld tw;

    // Inactive objects are included so that a hidden one can still be found; Shown then tells
    // hidden from visible, and a missing object counts as not shown.
    eng::Object* Find(const std::string& name) { return tw->FindIncludingInactive(name); }
    bool Shown(const std::string& name) { return Find(name) && Find(name)->ActiveInHierarchy(); }
    // The named object must exist and have a RectTransform, as neither is checked here.
    void Tap(const std::string& name) { tw.Tap(Find(name)->GetComponent<eng::RectTransform>()->ScreenCenter()); }
    /// The entrance after its cartoon.
    void OpenEntrance() {
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step();
        Tap("BtnSkip");
        tw.Step();
        ASSERT_TRUE(Shown("LanguagePanel"));
    }
    static bool Muted() { return VoiceManager::Instance()->_voiceSource->mute; }
    /// The clip a line is heard from now: the manager speaks it, unmuted.
    static std::string Heard(const std::string& line) {
        VoiceManager* voices = VoiceManager::Instance();
        if (!voices->PlayVoices(line) || voices->_voiceSource->mute) return "(silent)";
        return voices->_voiceSource->clip;
    }
    // One line name, 入口1, leads to two paths, so the clip alone shows which language is being
    // spoken.
    static constexpr const char* kChineseHello = "Audio/Voices/入口1";
    static constexpr const char* kEnglishHello = "LanguageLocalization/Voices/ENGVoice/入口1";
    std::string Icon() { return Find("语言")->GetComponent<eng::Image>()->sprite; }
};

TEST_F(LanguageSwitch, SwitchingToTheLanguageInUseDoesNothing) {
    OpenEntrance();
    // The reference turns false once its object is destroyed. A reload would build a new panel of
    // the same name, so finding one by name would prove nothing.
    eng::Ref<eng::Object> panel(Find("LanguagePanel"));
    EXPECT_TRUE(Find("ToggleCN")->GetComponent<eng::Toggle>()->isOn);
    Tap("ToggleCN");
    // Calls the handler directly as well, so the check does not rest on the toggle ignoring a tap
    // while it is already on. The three steps give a reload time to happen.
    Find("LanguagePanel")->GetComponent<UI_LanguageMgr>()->SetChinese();
    tw.Step(3);
    EXPECT_TRUE(panel) << "the scene was not reloaded";
    EXPECT_TRUE(LanguageLocalization::IsChinese);
    EXPECT_TRUE(Find("ToggleCN")->GetComponent<eng::Toggle>()->isOn);
}

TEST_F(LanguageSwitch, EnglishReloadsTheEntranceWithItsItemsAndLinesUntilChineseComesBack) {
    OpenEntrance();
    EXPECT_TRUE(Shown("TitleCN") && Shown("BubbleCN"));
    EXPECT_FALSE(Shown("TitleENG") || Shown("BubbleENG"));
    EXPECT_EQ(Heard("入口1"), kChineseHello);
    EXPECT_EQ(Icon(), "LanguageLocalization/Sprites/CNSprite/UI/语言");

    // Taken before the tap, so that its going false shows the old scene was torn down.
    eng::Ref<eng::Object> panel(Find("LanguagePanel"));
    Tap("ToggleENG");
    tw.Step(2);
    EXPECT_FALSE(panel) << "the entrance was reloaded";
    EXPECT_FALSE(LanguageLocalization::IsChinese) << "the Chinese toggle, switched off by its group, does not switch back";
    EXPECT_EQ(LanguageLocalization::GetLanguage("跳过"), "Skip");
    EXPECT_FALSE(Shown("Cartoon")) << "the cartoon is not shown again";
    EXPECT_TRUE(Shown("TitleENG") && Shown("BubbleENG"));
    EXPECT_FALSE(Shown("TitleCN") || Shown("BubbleCN"));
    EXPECT_EQ(Heard("入口1"), kEnglishHello) << "the lines are spoken in English, not muted";
    EXPECT_TRUE(Find("ToggleENG")->GetComponent<eng::Toggle>()->isOn);
    EXPECT_FALSE(Find("ToggleCN")->GetComponent<eng::Toggle>()->isOn);
    EXPECT_EQ(Icon(), "LanguageLocalization/Sprites/ENGSprite/UI/语言");

    // Away and back: still English, still in English (the language lasts for the run).
    ASSERT_TRUE(tw->LoadSceneNow("关卡选择"));
    tw.Step();
    EXPECT_EQ(Heard("入口1"), kEnglishHello);
    ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
    tw.Step();
    EXPECT_TRUE(Shown("TitleENG"));
    EXPECT_EQ(Heard("入口1"), kEnglishHello);

    // The way back is tested from a scene that was itself loaded in English, not from the one
    // where the switch was made.
    Tap("ToggleCN");
    tw.Step(2);
    EXPECT_TRUE(LanguageLocalization::IsChinese);
    EXPECT_TRUE(Shown("TitleCN"));
    EXPECT_EQ(Heard("入口1"), kChineseHello);
}

TEST_F(LanguageSwitch, TheEntranceUnmutesLinesMutedBeforeIt) {
    // Lines muted by an earlier caller are heard again once the entrance shows its items, in either language.
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        // Must come before the override is set, because FreshRun clears it.
        FreshRun();
        eng::RunSettings::Get().languageOverride = lang;
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step();
        // Muted between the two loads, so the second load is what has to lift it.
        VoiceManager::Instance()->ChangeVoiceMuteState(true);
        ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
        tw.Step();
        EXPECT_FALSE(Muted());
    }
}

TEST_F(LanguageSwitch, ARunStartedInEnglishShowsTheEnglishEntranceAndGreetsInEnglish) {
    eng::RunSettings::Get().languageOverride = "en";
    ASSERT_TRUE(tw->LoadSceneNow("游戏入口"));
    tw.Step();
    ASSERT_TRUE(Shown("Cartoon"));
    // The clip is read directly, since Heard would play another line and overwrite the one the
    // cartoon started.
    EXPECT_EQ(VoiceManager::Instance()->_voiceSource->clip, "LanguageLocalization/Voices/ENGVoice/入口_大家好")
        << "the cartoon's first line, in English";
    EXPECT_FALSE(Muted());
    Tap("BtnSkip");
    tw.Step();
    ASSERT_TRUE(Shown("LanguagePanel"));
    EXPECT_TRUE(Shown("TitleENG"));
    EXPECT_EQ(Heard("入口1"), kEnglishHello);
    EXPECT_TRUE(Find("ToggleENG")->GetComponent<eng::Toggle>()->isOn);
}

// The pill game's seven pictures: the five small ones take their own size, the two panels keep the
// scene's; a missing picture draws nothing; a short list is filled as far as it goes.
struct PillPictures : ::testing::Test {
    PillPictures() { FreshRun(); }
    ~PillPictures() override { FreshRun(); }
    TestWorld tw;
    std::vector<eng::Image*> MakeImages(eng::Object& canvas, int count) {
        // The order matters: a picture is matched to an image by its index, not by the object's
        // name.
        std::vector<eng::Image*> out;
        for (int i = 0; i < count; ++i) {
            eng::Object& o = tw.Create("Image" + std::to_string(i), &canvas);
            o.AddComponent<eng::RectTransform>()->sizeDelta = {10, 10};
            out.push_back(o.AddComponent<eng::Image>());
        }
        return out;
    }
};

TEST_F(PillPictures, SmallPicturesTakeTheirSizeAndPanelsKeepTheScenes) {
    // Without this the pictures would come from ENGSprite, as the next test shows.
    LanguageLocalization::SetLanguage("Chinese", false);
    eng::Object& canvas = tw.Create("Canvas");
    canvas.AddComponent<eng::RectTransform>();
    canvas.AddComponent<eng::Canvas>();
    auto images = MakeImages(canvas, 7);
    auto* pill = tw.Create("Pill").AddComponent<PillIsChanese>();
    // The list is filled after the component is added and before the first step, so the component
    // has to read it during that step.
    for (auto* i : images) pill->images.emplace_back(i);
    tw.Step();
    // In the order of the image list. Index 1 (失败UI) and index 6 (商城界面) are the two panels that
    // keep their size.
    const char* names[] = {"历史最高", "失败UI", "暂停", "图片1", "图片2", "图片3", "商城界面"};
    for (size_t i = 0; i < 7; ++i) {
        auto sprite = images[i]->GetSprite();
        ASSERT_TRUE(sprite) << names[i];
        EXPECT_EQ(sprite->Name(), std::string("LanguageLocalization/Sprites/CNSprite/") + names[i]);
        const bool panel = i == 1 || i == 6;
        const eng::Vec2 size = images[i]->GetRectTransform()->sizeDelta;
        if (panel) EXPECT_EQ(size, (eng::Vec2{10, 10})) << names[i];
        else EXPECT_EQ(size, (eng::Vec2{sprite->Rect().width, sprite->Rect().height})) << names[i];
    }
}

// Two images for seven pictures: the first two are set and the log states the count. No language
// is chosen here, which also shows the English fallback for sprites.
TEST_F(PillPictures, AShortListAndAMissingPictureAreSurvived) {
    eng::Object& canvas = tw.Create("Canvas");
    canvas.AddComponent<eng::RectTransform>();
    canvas.AddComponent<eng::Canvas>();
    auto images = MakeImages(canvas, 2);
    auto* pill = tw.Create("Pill").AddComponent<PillIsChanese>();
    for (auto* i : images) pill->images.emplace_back(i);
    tw.Step();
    EXPECT_TRUE(eng::Log::Contains("PillIsChanese: 2 of 7 images set"));
    ASSERT_TRUE(images[0]->GetSprite());
    EXPECT_EQ(images[0]->GetSprite()->Name(), "LanguageLocalization/Sprites/ENGSprite/历史最高")
        << "English before any language is set";

    // Numbering restarts at 0, so this object shares the name Image0 with an earlier one; it is
    // held by reference, not looked up.
    eng::Image& lone = *MakeImages(canvas, 1)[0];
    LanguageLocalization::Show(lone, LanguageLocalization::GetSprite("没有这张图"));
    EXPECT_FALSE(lone.GetSprite());
    EXPECT_EQ(lone.color.a, 0.0f) << "nothing is drawn, not a plain box";
}

} // namespace

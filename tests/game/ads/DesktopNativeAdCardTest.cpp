/*
 * Drives the desktop ad card through named activity calls, then inspects the card component, its
 * layout on screen and its texts. The fixture installs a desktop activity with the card's handlers
 * and builds a world. LoadMyNativeAd picks a promoted game, ShowMyNativeAd brings the card up, and
 * stepping the world runs its time down. Whatever the activity is asked to open lands in a shared
 * list, so a test can require that nothing was opened. The last test plays a whole scene
 * headlessly and reads its dump instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "AdFixture.h"
#include "engine/core/Screen.h"
#include "engine/platform/DesktopActivity.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/DesktopNativeAdCard.h"
#include "game/localization/LanguageLocalization.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using eng::test::TestWorld;

/// A fresh desktop activity with the stand-in registered, recording what it would open.
struct DesktopFixture {
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
    // Stands below the list, which MakeActivity copies, and above the world. The activity is
    // therefore installed before the world is built and, as members die in reverse order, replaced
    // only after the world is gone.
    ActivityScope scope{MakeActivity(opened)};
    TestWorld tw;

    static std::unique_ptr<eng::ActivityBridge> MakeActivity(std::shared_ptr<std::vector<std::string>> opened) {
        auto desktop = std::make_unique<eng::DesktopActivity>();
        // The lambda holds its own share of the list and only records, so the list stays valid for
        // as long as the activity lives.
        desktop->open = [opened](const std::string& a) { opened->push_back(a); };
        DesktopNativeAdCard::RegisterHandlers(*desktop);
        return desktop;
    }
    static eng::ActivityBridge& Activity() { return eng::ActivityBridge::Current(); }
    DesktopNativeAdCard* Card() { return tw->FindComponent<DesktopNativeAdCard>(true); }
};

// Takes the bounding box of the four corners, so their order does not matter. The comparisons are
// strict: a box spanning 0 to 10 and a rectangle starting at x 10 only touch, and that is no
// overlap.
bool Overlaps(const std::array<eng::Vec2, 4>& c, eng::Rect r) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return x0 < r.x + r.width && x1 > r.x && y0 < r.y + r.height && y1 > r.y;
}

TEST(DesktopNativeAdCard, ShowsAMarkedCardAtTheBottomCentreForFiveSecondsOfRealTime) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        DesktopFixture f;
        if (portrait) eng::Screen::SetSize(720, 1560);
        DesktopFixture::Activity().Call("LoadMyNativeAd");
        DesktopNativeAdCard* card = f.Card();
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(card->IsShown()) << "loading only prepares";
        ASSERT_NE(card->Promoted(), nullptr);
        DesktopFixture::Activity().Call("ShowMyNativeAd");
        f.tw.Step();
        ASSERT_TRUE(card->IsShown());

        // A small card at the bottom centre, clear of the bottom 100 reference pixels, with a close button
        // whose touch area is at least 200 reference pixels and lies wholly on the screen.
        const float w = static_cast<float>(eng::Screen::Width()), h = static_cast<float>(eng::Screen::Height());
        // Corners 0 and 2 are opposite ones, lower left and upper right, and y grows upwards, so
        // small y values mean the bottom of the screen.
        const auto corners = card->CardRect()->GetScreenCorners();
        EXPECT_NEAR((corners[0].x + corners[2].x) / 2, w / 2, 1.0f) << "centred";
        for (const auto& p : corners) EXPECT_LT(p.y, h / 3);
        // Reference pixels are the canvas's own units.
        const float toReference = card->CardRect()->sizeDelta.y / (corners[2].y - corners[0].y);
        // The factor turns screen pixels into canvas units: a card 300 units high drawn 150 pixels
        // high gives 2, so a gap of 50 pixels counts as 100. It relies on sizeDelta.y being the
        // card's full height, which holds only while its anchors are not stretched vertically.
        EXPECT_GE(corners[0].y * toReference, 100.0f) << "clear of the bottom 100 px";
        const float area = (corners[2].x - corners[0].x) * (corners[2].y - corners[0].y);
        EXPECT_LT(area, w * h * 0.08f) << "small";
        const auto close = card->CloseButton()->GetObject().GetComponent<eng::RectTransform>()->GetScreenCorners();
        // The half unit below 200 allows for rounding in the conversion.
        EXPECT_GE((close[2].x - close[0].x) * toReference, 199.5f);
        EXPECT_GE((close[2].y - close[0].y) * toReference, 199.5f);
        for (const auto& p : close) {
            EXPECT_TRUE(p.x >= 24 && p.x <= w - 24 && p.y >= 24 && p.y <= h - 24) << "the close button is on the screen";
        }

        // The ad mark and the promoted game's name are on it; its pictures exist.
        std::set<std::string> texts;
        for (auto* t : card->CardRect()->GetObject().GetComponentsInChildren<eng::Text>()) texts.insert(t->text);
        EXPECT_TRUE(texts.count("广告 Ad"));
        EXPECT_TRUE(texts.count(LanguageLocalization::IsChinese ? card->Promoted()->title : card->Promoted()->english));
        // Fully transparent images draw nothing, so they are not required to have a sprite.
        for (auto* image : card->CardRect()->GetObject().GetComponentsInChildren<eng::Image>())
            if (image->color.a > 0) EXPECT_NE(image->GetSprite(), nullptr) << image->sprite;

        f.tw->SetTimeScale(0); // a paused game does not keep the card up
        // Steps of 4.9 and 0.2 seconds bracket the five second limit: the card must outlast the
        // first and be gone after the second, at about 5.1.
        f.tw.StepSeconds(4.9f);
        EXPECT_TRUE(card->IsShown());
        f.tw.StepSeconds(0.2f);
        EXPECT_FALSE(card->IsShown());
        EXPECT_TRUE(f.opened->empty());
    }
}

// The card comes up during a chore's celebration: it stands where no figure does.
TEST(DesktopNativeAdCard, StandsClearOfTheCelebrationFigures) {
    DesktopFixture f;
    eng::Object& root = f.tw.Create("CelebrationCanvas");
    root.AddComponent<eng::RectTransform>();
    root.AddComponent<eng::Canvas>();
    ASSERT_NE(f.tw->InstantiateTemplate("celebrations/LivingRoom", &root), nullptr);
    DesktopFixture::Activity().Call("LoadMyNativeAd");
    DesktopFixture::Activity().Call("ShowMyNativeAd");
    f.tw.Step(2);
    const auto card = f.Card()->CardRect()->GetScreenCorners();
    for (const char* figure : {"FigureLeft", "FigureRight"}) {
        // The search includes inactive objects, so a figure that is not switched on yet is still
        // measured.
        eng::Object* o = f.tw->FindIncludingInactive(figure);
        ASSERT_NE(o, nullptr) << figure;
        const auto c = o->GetComponent<eng::RectTransform>()->GetScreenCorners();
        EXPECT_FALSE(Overlaps(card, {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y})) << figure;
    }
}

// The promoted game's name is in the language of the run.
TEST(DesktopNativeAdCard, TheTitleFollowsTheLanguage) {
    // The language is a static flag shared by the tests in this process, so its value is saved
    // here and put back at the end.
    const bool chinese = LanguageLocalization::IsChinese;
    for (bool zh : {true, false}) {
        LanguageLocalization::IsChinese = zh;
        // Built after the flag is set, so the card's texts are made in the language of this pass.
        DesktopFixture f;
        DesktopFixture::Activity().Call("LoadMyNativeAd");
        DesktopFixture::Activity().Call("ShowMyNativeAd");
        f.tw.Step();
        const DesktopNativeAdCard::PromotedGame* g = f.Card()->Promoted();
        ASSERT_NE(g, nullptr);
        std::set<std::string> texts;
        for (auto* t : f.Card()->CardRect()->GetObject().GetComponentsInChildren<eng::Text>()) texts.insert(t->text);
        EXPECT_TRUE(texts.count(zh ? g->title : g->english)) << (zh ? "Chinese" : "English");
        EXPECT_FALSE(texts.count(zh ? g->english : g->title)) << "only the run's language";
        EXPECT_TRUE(texts.count("广告 Ad"));
    }
    LanguageLocalization::IsChinese = chinese;
}

TEST(DesktopNativeAdCard, CloseButtonTapAndHideAllAdsHideItAndNothingOpens) {
    DesktopFixture f;
    // No load comes first, so the first show has to work on its own. Each later show must bring
    // the card back after it was hidden in a different way.
    auto show = [&] {
        DesktopFixture::Activity().Call("ShowMyNativeAd");
        f.tw.Step();
        ASSERT_TRUE(f.Card()->IsShown());
    };
    show();
    f.Card()->CloseButton()->Press();
    EXPECT_FALSE(f.Card()->IsShown());

    show();
    f.tw.Tap(f.Card()->CloseButton()->GetObject().GetComponent<eng::RectTransform>()->ScreenCenter());
    EXPECT_FALSE(f.Card()->IsShown()) << "a tap on the close button";

    show();
    f.tw.Tap(f.Card()->CardRect()->ScreenCenter());
    EXPECT_FALSE(f.Card()->IsShown()) << "a tap on the card closes it too";

    show();
    DesktopFixture::Activity().Call("HideAllAds");
    EXPECT_FALSE(f.Card()->IsShown());
    // Six seconds is longer than a full showing, so a timer still running after the hide would
    // have acted by now.
    f.tw.StepSeconds(6);
    EXPECT_FALSE(f.Card()->IsShown());
    EXPECT_TRUE(f.opened->empty());
}

TEST(DesktopNativeAdCard, EachLoadPromotesTheNextOwnGameAndAShowWithoutALoadStillHasOne) {
    DesktopFixture f;
    DesktopFixture::Activity().Call("ShowMyNativeAd");
    ASSERT_NE(f.Card()->Promoted(), nullptr);
    // The show alone must already have chosen a game. Two loads add two more names, and a set
    // drops duplicates, so equality with three names proves that the picks all differ, whichever
    // game comes first.
    std::set<std::string> games{f.Card()->Promoted()->english};
    for (int i = 0; i < 2; ++i) {
        DesktopFixture::Activity().Call("LoadMyNativeAd");
        games.insert(f.Card()->Promoted()->english);
    }
    EXPECT_EQ(games, (std::set<std::string>{"Basketball", "Pill Runner", "Save the Penguin"}));
}

TEST(DesktopNativeAdCard, GatingRegistersTheStandInOnceAndItsShowsReachTheCard) {
    DesktopFixture f;
    for (int i = 0; i < 2; ++i) {
        eng::Object& o = f.tw.Create("Gate" + std::to_string(i));
        o.AddComponent<UI_ShowAd>();
    }
    auto* desktop = dynamic_cast<eng::DesktopActivity*>(&DesktopFixture::Activity());
    ASSERT_NE(desktop, nullptr);
    int shows = 0;
    // The fixture has already registered the handlers and two gates have been added since, so a
    // count of 1 means that neither gate registered them again.
    for (const auto& h : desktop->handlers) shows += h.first == "ShowMyNativeAd";
    EXPECT_EQ(shows, 1);
    UI_ShowAd::Instance()->LoadNShow(false);
    f.tw.Step();
    ASSERT_NE(f.Card(), nullptr);
    EXPECT_TRUE(f.Card()->IsShown());
}

TEST(DesktopNativeAdCard, HeadlessRunOfTheDemoSceneShowsTheCardAtTheBreak) {
    const fs::path dir = eng::test::FreshTempDir("adbreak");
    const auto dump = eng::test::PlayGame(dir, "--scene AdBreakDemo --frames 90 --screenshot shot.png");
    ASSERT_TRUE(dump.is_object());
    std::vector<std::string> methods;
    for (const auto& a : dump["activity"]) methods.push_back(a["method"]);
    // Comparing the whole list also rules out extra calls: one load, then one show.
    EXPECT_EQ(methods, (std::vector<std::string>{"LoadMyNativeAd", "ShowMyNativeAd"}));
    bool shown = false;
    for (const auto& line : dump["log"]) shown = shown || line.get<std::string>().find("desktop ad card") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    EXPECT_GT(fs::file_size(dir / "shot.png"), 0u);
    fs::remove_all(dir);
}

} // namespace

// The icon row after the cartoon, the more-games panel, the first-open tip, the fold-out group and the
// timed pop-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "PromotionFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/UI_ShowAd.h"
#include "game/core/MessageCenter.h"
#include "game/promotion/DownTipsForOnce.h"
#include "game/promotion/LoadMoreOfUs.h"
#include "game/promotion/MiniGameShow.h"
#include "game/promotion/MoreOfUsCanvas.h"
#include "game/promotion/UIMoreGameConfig.h"
#include "game/promotion/UIMoreGameItemMgr.h"
#include "game/promotion/UIMoreGamePanelMgr.h"
#include "game/promotion/UIMoreMgr.h"

namespace {

using promotest::Promotion;

// Gives a test the canvas that its boxes hang from, without loading a scene. The world owns the
// object.
eng::Object& UiRoot(eng::test::TestWorld& tw) {
    eng::Object& canvas = tw.Create("Canvas");
    canvas.AddComponent<eng::RectTransform>();
    canvas.AddComponent<eng::Canvas>();
    return canvas;
}

// A square of 220 units with an Image, placed relative to its parent. Without a position it sits
// on the parent's own, so nested boxes share a centre.
eng::Object& UiBox(eng::test::TestWorld& tw, const std::string& name, eng::Object& parent, eng::Vec2 pos = {}) {
    eng::Object& o = tw.Create(name, &parent);
    auto* rect = o.AddComponent<eng::RectTransform>();
    rect->sizeDelta = {220, 220};
    rect->anchoredPosition = pos;
    o.AddComponent<eng::Image>();
    return o;
}

// The message carries a value that is present but default-made, which is different from sending
// nullptr or an entity built with std::nullopt.
void SendEmpty(const char* name) {
    MessageEntity e;
    e.Value.emplace();
    MessageCenter::DispatchMessage(name, e);
}

// `rises` is true when there are at least as many apps as slots: 4 for 4 and 6 for 4 rise, 3 for 4
// and 0 for 4 do not.
struct RowCase {
    int apps, slots;
    bool rises;
};

class IconRow : public Promotion, public ::testing::WithParamInterface<RowCase> {};

TEST_P(IconRow, ShowsDifferentAppsOnlyWhenTheListFillsEverySlot) {
    const RowCase c = GetParam();
    // The channel's list is put in place before UIMoreGameConfig is created, so the config starts
    // with a list of this length.
    UseChannelOf(c.apps);
    eng::Object& canvas = UiRoot(tw);
    tw.Create("Config").AddComponent<UIMoreGameConfig>();
    std::vector<eng::Object*> slots;
    for (int i = 0; i < c.slots; ++i) {
        // Slots stand 300 apart, from x = -600 to 300 for four of them, and below their final
        // height. They begin inactive, and the icon is added first because the checks read it as
        // child 0.
        eng::Object& slot = UiBox(tw, "Slot" + std::to_string(i), canvas, {-600.0f + 300.0f * static_cast<float>(i), -300});
        UiBox(tw, "Icon", slot);
        slot.SetActive(false);
        slots.push_back(&slot);
    }
    auto* row = tw.Create("Row", &canvas).AddComponent<UIMoreGameItemMgr>();
    for (eng::Object* s : slots) row->_items.emplace_back(s);
    row->_uiMore = eng::Ref<UI_More>(row->GetObject().AddComponent<UI_More>());
    tw.Step();

    MessageCenter::DispatchMessage(Msg::kShowMoreGameItem, nullptr);
    tw.StepSeconds(0.4f);
    // At 0.4 s the delay is still running. The 1.5 s that follow cover the rest of it and the rise
    // of the whole row.
    for (eng::Object* s : slots) EXPECT_FALSE(s->ActiveSelf()) << "the row waits half a second";
    tw.StepSeconds(1.5f);

    if (!c.rises) {
        for (int i = 0; i < c.slots; ++i) {
            EXPECT_FALSE(slots[static_cast<size_t>(i)]->ActiveSelf());
            // Filling a slot renames it after its app, so an unchanged name shows that it was left
            // alone. With three apps for four slots, not even the first three are filled.
            EXPECT_EQ(slots[static_cast<size_t>(i)]->Name(), "Slot" + std::to_string(i)) << "nothing is filled";
        }
        return;
    }
    std::set<std::string> names;
    for (int i = 0; i < c.slots; ++i) {
        eng::Object* slot = slots[static_cast<size_t>(i)];
        EXPECT_TRUE(slot->ActiveSelf());
        // The slots end stacked 140 apart: 140, 280, 420 and 560 for slots 0 to 3.
        EXPECT_NEAR(slot->GetComponent<eng::RectTransform>()->anchoredPosition.y, 140.0f * static_cast<float>(i + 1), 0.5f);
        const auto& list = row->_spreadUIList;
        // The slot's new name is the link back to its app. With it the test finds the entry that
        // was drawn at random and compares the picture, and later the package, with that same
        // entry.
        auto app = std::find_if(list.begin(), list.end(), [&](const SpreadUINode& n) { return n.Name == slot->Name(); });
        ASSERT_NE(app, list.end()) << slot->Name();
        EXPECT_EQ(slot->Child(0)->GetComponent<eng::Image>()->sprite, "Sprite/" + app->Sprite);
        names.insert(slot->Name());
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(c.slots)) << "each slot shows a different app";

    // Tapping the second slot must open the app shown there, not the second one in the list; the
    // two can differ because the order is random.
    Tap(slots[1]);
    const auto& list = row->_spreadUIList;
    auto app = std::find_if(list.begin(), list.end(), [&](const SpreadUINode& n) { return n.Name == slots[1]->Name(); });
    ASSERT_EQ(Calls("RateUs"), 1);
    EXPECT_EQ(eng::Journal::Activity().back().args, nlohmann::json::array({app->Packname}));
    EXPECT_TRUE(eng::Log::Contains("name=====" + app->Name));
    EXPECT_TRUE(eng::Log::Contains("packageName=====" + app->Packname));
}

INSTANTIATE_TEST_SUITE_P(Lists, IconRow,
                         ::testing::Values(RowCase{4, 4, true}, RowCase{3, 4, false}, RowCase{6, 4, true}, RowCase{0, 4, false}));

TEST(UIMoreGameItemMgr, RandomPermutationDrawsEveryOrderAboutEquallyOften) {
    // A fixed seed makes the counts the same on each run, so the tolerance below cannot fail by
    // chance.
    eng::Random rng(7);
    std::map<std::vector<int>, int> orders;
    int at[4][4] = {};
    const int draws = 4800;
    for (int d = 0; d < draws; ++d) {
        auto p = UIMoreGameItemMgr::RandomPermutation(rng, 4);
        ASSERT_EQ(std::set<int>(p.begin(), p.end()).size(), 4u);
        ++orders[p];
        // Counts how often value p[i] lands at position i. The check above found four different
        // values, and as numbers from 0 to 3 they fit the table.
        for (int i = 0; i < 4; ++i) ++at[i][p[static_cast<size_t>(i)]];
    }
    // Four items have 4! = 24 orders. With 4800 draws each is expected about 200 times, so a
    // missing one points to a biased shuffle.
    EXPECT_EQ(orders.size(), 24u);
    for (auto& row : at)
        for (int n : row) EXPECT_NEAR(n, draws / 4, draws / 4 / 5) << "each app lands in each slot about as often";
    EXPECT_TRUE(UIMoreGameItemMgr::RandomPermutation(rng, 0).empty());
}

// The entrance's panel, as the scene places it.
struct Panel : Promotion {
    UIMoreGamePanelMgr* panel = nullptr;
    // The panel comes hidden from the template and builds its entries when it is first shown, so
    // the list must be ready before that. The two frames after SetActive let the entries appear
    // before a test looks at them.
    void Make(int apps) {
        UseChannelOf(apps);
        tw.Create("Config").AddComponent<UIMoreGameConfig>();
        ASSERT_TRUE(tw->InstantiateTemplate("promotion/MoreGamesCanvas"));
        tw.Step();
        panel = Find("MoreGamePanel")->GetComponent<UIMoreGamePanelMgr>();
        ASSERT_FALSE(Shown(&panel->GetObject()));
        panel->GetObject().SetActive(true);
        tw.Step(2);
    }
    // Entries are numbered in the order of the list. A wrong index throws from at() instead of
    // reading past the end, and the container keeps ownership.
    eng::Object* Entry(size_t i) { return panel->_groupContainer->Children().at(i).get(); }
};

TEST_F(Panel, FiveAppsMakeFiveEntriesAndWidenTheContentByThreeEntries) {
    Make(5);
    ASSERT_EQ(panel->_groupContainer->Children().size(), 5u);
    // Two of the five entries are covered by the base width of 900, and the other three each add
    // one entry width.
    EXPECT_FLOAT_EQ(panel->_container->sizeDelta.x, 900 + 3 * UIMoreGamePanelMgr::kEntryWidth);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Entry(i)->Name(), "应用" + std::to_string(i));
        EXPECT_EQ(Entry(i)->Child("Icon")->GetComponent<eng::Image>()->sprite, "Sprite/" + panel->SpreadUIList[i].Sprite);
    }
    // Shown again, it is not built twice.
    panel->GetObject().SetActive(false);
    panel->GetObject().SetActive(true);
    tw.Step(2);
    EXPECT_EQ(panel->_groupContainer->Children().size(), 5u);
}

TEST_F(Panel, NamesAreInTheLanguageOfTheMomentItIsBuilt) {
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        LanguageLocalization::IsChinese = chinese;
        tw->LoadSceneFromJson({{"objects", nlohmann::json::array()}}, chinese ? "A" : "B");
        tw.Step();
        Make(2);
        EXPECT_EQ(Entry(1)->Child("Name")->GetComponent<eng::Text>()->text, chinese ? "应用1" : "App 1");
        // Switching the language after the panel is built must not rename its entries. The loop
        // sets the language again at its start, so this change does not reach the next pass.
        LanguageLocalization::IsChinese = !chinese;
        tw.Step(2);
        EXPECT_EQ(Entry(1)->Child("Name")->GetComponent<eng::Text>()->text, chinese ? "应用1" : "App 1");
    }
}

TEST_F(Panel, TheBackButtonHidesItAndAnEntryAsksToOpenItsApp) {
    Make(3);
    // Marks the tip as already seen. Otherwise the tap on the entry would bring it up, and the tip
    // would take the press meant for Back.
    eng::KeyValueStore::Main().SetString("FirstOpenMore", "NO");
    Tap(Entry(0));
    ASSERT_TRUE(eng::Journal::HasMessage(Msg::kMoreOfUsCanvasOpenApp));
    EXPECT_EQ(eng::Journal::Messages().back().values, nlohmann::json::array({"com.littlehelpers.app0"}));
    Tap(Under("MoreGamePanel", "Back"));
    EXPECT_FALSE(Shown(&panel->GetObject()));
    EXPECT_GE(Played("按钮"), 1);
}

TEST_F(Panel, ADragAcrossTheEntriesScrollsTheListAndOpensNothing) {
    Make(5);
    const float start = panel->_container->anchoredPosition.x;
    // The drag begins on an entry, which has its own tap handling, so this checks that the entry
    // hands the movement to the list around it.
    const eng::Vec2 from = Centre(Entry(1));
    tw.PointerDown(from);
    tw.Step();
    // Ten moves of 40 to the left make 400 in all. The check asks for just over 100 of them, which
    // leaves room for the distance used up before a drag is recognised.
    for (int i = 1; i <= 10; ++i) {
        tw.PointerMove({from.x - 40.0f * static_cast<float>(i), from.y});
        tw.Step();
    }
    tw.PointerUp({from.x - 400, from.y});
    tw.Step(2);
    EXPECT_LT(panel->_container->anchoredPosition.x, start - 100) << "the entries pass the drag on to the list";
    EXPECT_FALSE(eng::Journal::HasMessage(Msg::kMoreOfUsCanvasOpenApp)) << "a drag is no tap";
}

struct FirstOpenCase {
    const char* stored; // nullptr: nothing stored
    bool first;
};

class FirstOpen : public Panel, public ::testing::WithParamInterface<FirstOpenCase> {};

TEST_P(FirstOpen, TheFirstOpenShowsTheTipAndLaterOnesGoStraightToTheStore) {
    const FirstOpenCase c = GetParam();
    Make(3);
    // Stored after the panel is built, so the value must be read when the message arrives and not
    // earlier.
    if (c.stored) eng::KeyValueStore::Main().SetString("FirstOpenMore", c.stored);
    eng::Object* tip = Under("MoreGamePanel", "FirstTip");
    MessageCenter::DispatchMessage(Msg::kMoreOfUsCanvasOpenApp, MessageEntity(std::nullopt, "com.littlehelpers.app2"));
    tw.Step();
    if (c.first) {
        EXPECT_TRUE(Shown(tip));
        EXPECT_EQ(tip->GetComponent<DownTipsForOnce>()->packageName, "com.littlehelpers.app2");
        // The first opening writes the mark itself, so the next one goes straight to the store. No
        // call is made yet, because the store waits until the tip closes.
        EXPECT_EQ(eng::KeyValueStore::Main().GetString("FirstOpenMore"), "NO");
        EXPECT_EQ(Calls("RateUs"), 0);
        EXPECT_TRUE(eng::Log::Contains("MoreOfUsCanvas_OpenApp首次展示"));
    } else {
        EXPECT_FALSE(Shown(tip));
        ASSERT_EQ(Calls("RateUs"), 1);
        EXPECT_EQ(eng::Journal::Activity().back().args, nlohmann::json::array({"com.littlehelpers.app2"}));
        EXPECT_TRUE(eng::Log::Contains("MoreOfUsCanvas_OpenApp不是首次展示,正式跳转com.littlehelpers.app2"));
    }
}

// Nothing stored counts as a first opening. Upper and lower case make no difference: "yEs" still
// shows the tip and "No" still skips it.
INSTANTIATE_TEST_SUITE_P(Stored, FirstOpen,
                         ::testing::Values(FirstOpenCase{nullptr, true}, FirstOpenCase{"YES", true}, FirstOpenCase{"yes", true},
                                           FirstOpenCase{"yEs", true}, FirstOpenCase{"NO", false}, FirstOpenCase{"no", false},
                                           FirstOpenCase{"No", false}));

TEST_F(Panel, AHiddenPanelLeavesTheOpeningToTheShownOne) {
    Make(3);
    eng::KeyValueStore::Main().SetString("FirstOpenMore", "NO");
    // The hidden panel still exists when the message is sent. If it answered as well, an opening
    // meant for another visible panel would reach the store twice.
    panel->GetObject().SetActive(false);
    MessageCenter::DispatchMessage(Msg::kMoreOfUsCanvasOpenApp, MessageEntity(std::nullopt, "com.littlehelpers.app1"));
    EXPECT_EQ(Calls("RateUs"), 0);
}

class Tip : public Panel, public ::testing::WithParamInterface<bool> {};

TEST_P(Tip, ClosesAtTheFirstPressOrAfterFourSecondsAndOpensTheStoreOnce) {
    const bool press = GetParam();
    Make(3);
    // Nothing is stored in this test, so the tap brings up the tip for app1 instead of opening the
    // store.
    Tap(Entry(1));
    eng::Object* tip = Under("MoreGamePanel", "FirstTip");
    ASSERT_TRUE(Shown(tip));
    EXPECT_EQ(Played("点击这里还有更多好玩的"), 1);
    if (press) {
        // On another entry: the tip takes the press, so that entry opens nothing of its own.
        Tap(Entry(0));
        EXPECT_FALSE(Shown(tip));
        EXPECT_EQ(Calls("RateUs"), 1);
    } else {
        // The tip lasts four seconds: it still shows at about 3.8 s and is gone at about 4.2 s,
        // when the store opens without a press.
        tw.StepSeconds(3.8f);
        EXPECT_TRUE(Shown(tip));
        EXPECT_EQ(Calls("RateUs"), 0);
        tw.StepSeconds(0.4f);
        EXPECT_FALSE(Shown(tip));
        EXPECT_EQ(Calls("RateUs"), 1);
    }
    // The package is that of the entry that raised the tip. In the press case the second tap fell
    // on app0, which must not replace it.
    EXPECT_EQ(eng::Journal::Activity().back().args, nlohmann::json::array({"com.littlehelpers.app1"}));
    EXPECT_TRUE(eng::Log::Contains("真正跳转到应用市场:com.littlehelpers.app1"));
    // Long enough for the four-second timer to run out after an early press, which would show up
    // as a second call.
    tw.StepSeconds(5);
    EXPECT_EQ(Calls("RateUs"), 1) << "the timer does not open the store a second time";
}

INSTANTIATE_TEST_SUITE_P(PressOrWait, Tip, ::testing::Bool());

TEST_F(Promotion, UIMoreMgrDisplayTwiceUnfoldsTheGroupThenFoldsItBack) {
    eng::Object& canvas = UiRoot(tw);
    eng::Object& mini = UiBox(tw, "MiniGame", canvas, {100, 0});
    eng::Object& group = UiBox(tw, "Group", canvas);
    group.AddComponent<eng::Button>();
    auto* mgr = group.AddComponent<UIMoreMgr>();
    for (int i = 0; i < 2; ++i) {
        eng::Object& place = tw.Create("Place" + std::to_string(i), &group);
        place.AddComponent<eng::RectTransform>()->anchoredPosition = {230.0f * static_cast<float>(i + 1), 0};
        // Items and places are paired by index: item 0 unfolds to x = 230 and item 1 to x = 460.
        mgr->_trans.emplace_back(&place);
        mgr->_Items.emplace_back(&UiBox(tw, "Item" + std::to_string(i), group));
    }
    mgr->_goMiniGame = eng::Ref<eng::RectTransform>(mini.GetComponent<eng::RectTransform>());
    tw.Step(2);
    // Folded items stay active and are shrunk to scale 0, so it is the scale that tells the two
    // states apart.
    for (const auto& item : mgr->_Items) EXPECT_EQ(item->GetTransform().LocalScale().x, 0) << "folded at first";

    SendEmpty(Msg::kUIMoreMgrDisplay);
    tw.StepSeconds(0.6f);
    EXPECT_TRUE(mgr->_isShow);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(mgr->_Items[i]->GetTransform().LocalPosition().x, mgr->_trans[i]->GetTransform().LocalPosition().x, 0.5f);
        EXPECT_NEAR(mgr->_Items[i]->GetTransform().LocalScale().x, 1, 1e-3);
    }
    // Unfolding moves the mini-game button from 100 to -460, out of the way of the items. Folding
    // has to bring it back to the 100 it started from.
    EXPECT_NEAR(mini.GetComponent<eng::RectTransform>()->anchoredPosition.x, -460, 0.5f);

    // The same message folds the group again, so the direction depends on `_isShow` and not on
    // anything in the message.
    SendEmpty(Msg::kUIMoreMgrDisplay);
    tw.StepSeconds(0.6f);
    EXPECT_FALSE(mgr->_isShow);
    for (const auto& item : mgr->_Items) {
        EXPECT_NEAR(item->GetTransform().LocalPosition().x, 0, 0.5f);
        EXPECT_NEAR(item->GetTransform().LocalScale().x, 0, 1e-3);
    }
    EXPECT_NEAR(mini.GetComponent<eng::RectTransform>()->anchoredPosition.x, 100, 0.5f);
    // One sound and one log line for each of the two messages.
    EXPECT_EQ(Played("按钮"), 2);
    EXPECT_EQ(std::count(eng::Log::Lines().begin(), eng::Log::Lines().end(), "UIMoreMgr_Display推荐小游戏功能"), 2);
}

TEST_F(Promotion, AFoldedItemCatchesNoTap) {
    eng::Object& canvas = UiRoot(tw);
    eng::Object& group = UiBox(tw, "Group", canvas);
    group.AddComponent<eng::Button>();
    auto* mgr = group.AddComponent<UIMoreMgr>();
    // Placed without a position, so the folded item shares the group's centre and lies over it as
    // a child.
    eng::Object& item = UiBox(tw, "Item", group);
    int itemClicks = 0;
    item.AddComponent<eng::Button>()->onClick.AddListener(item, [&] { ++itemClicks; });
    mgr->_Items.emplace_back(&item);
    tw.Step(2);
    tw.Tap({100, 100});
    // This tap falls exactly where the folded item sits. It must pass through to the group, whose
    // button unfolds it.
    tw.Tap(Centre(&group));
    tw.Step(2);
    EXPECT_EQ(itemClicks, 0);
    EXPECT_TRUE(mgr->_isShow) << "the tap reached the group's own button";
}

TEST_F(Promotion, MiniGameShowFollowsTheAdSettings) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        tw->LoadSceneFromJson({{"objects", nlohmann::json::array()}}, allowed ? "A" : "B");
        // The first call makes sure the instance exists, and two frames pass before its setting is
        // overwritten, so that its own start-up does not come after the test's value.
        UI_ShowAd::Instance();
        tw.Step(2);
        UI_ShowAd::Instance()->isShowMiniGame = allowed;
        eng::Object& game = tw.Create("MiniGame");
        // The game begins in the opposite state, so the check passes only if MiniGameShow really
        // switches it, in both directions.
        game.SetActive(!allowed);
        tw.Create("Show").AddComponent<MiniGameShow>()->miniGame = eng::Ref<eng::Object>(&game);
        tw.Step();
        EXPECT_EQ(game.ActiveSelf(), allowed);
    }
}

TEST_F(Promotion, TheMiniGameTipSpeaksSwingsItsFingerAndGoesAfterFourSeconds) {
    eng::Object* tip = tw->InstantiateTemplate("Prefabs/自动弹出小游戏点击提示Canvas");
    ASSERT_TRUE(tip);
    // Turns empty when the tip is destroyed, so the test can ask at the end whether it is gone
    // without touching a dead pointer.
    eng::Ref<eng::Object> alive(tip);
    tw.Step();
    EXPECT_EQ(Played("点击这里还有好玩的游戏哦"), 1);
    eng::Object* finger = Under("自动弹出小游戏点击提示Canvas(Clone)", "Finger");
    ASSERT_TRUE(finger);
    const float start = finger->GetTransform().LocalPosition().x;
    tw.StepSeconds(0.7f);
    EXPECT_NEAR(finger->GetTransform().LocalPosition().x, 500, 40) << "swung in from " << start;
    // About 0.85 s in, the finger is further right than at 0.7 s, so it has jumped back to begin
    // another swing inwards instead of resting at 500.
    tw.StepSeconds(0.15f);
    EXPECT_GT(finger->GetTransform().LocalPosition().x, 560) << "each swing starts again";
    // Brings the total to about 4.15 s, just past the tip's four seconds.
    tw.StepSeconds(3.3f);
    tw.Step(2);
    EXPECT_FALSE(alive) << "gone after 4 s";
}

// The long-lived pop-up raiser, alone in a scene that is not the main one.
struct PopUps : Promotion {
    void Start() {
        // The scene is called "Level" while the component's main scene is "Main", so the raiser
        // starts outside its main scene.
        tw.Load(
            {{"objects", {{{"name", "LoadMoreOfUs"}, {"components", {{{"type", "LoadMoreOfUs"}, {"mainSceneName", "Main"}}}}}}}},
            "Level");
        tw.Step();
    }
    int Raised(const std::string& prefab) {
        int n = 0;
        // Instances carry the prefab's name with "(Clone)" added. One already marked for
        // destruction can still be met in the world and is left out.
        tw->ForEachObject([&](eng::Object& o) { n += o.Name() == prefab + "(Clone)" && !o.IsDestroyPending(); });
        return n;
    }
    void Play(float seconds) {
        // Frames of a quarter second keep long waits cheap: 400 s take 1600 steps. The value is
        // exact in binary, so the running sum does not drift.
        for (float t = 0; t < seconds; t += 0.25f) tw.Step(1, 0.25f);
    }
};

TEST_F(PopUps, EachPopUpIsRaisedOnceAtItsMinuteAndOnlyAtAMarkedMoment) {
    Start();
    // By 400 s the pop-ups are past their due times, so only the missing moment holds them back.
    Play(400);
    EXPECT_EQ(Raised("自动弹出游戏推荐Canvas"), 0) << "nothing outside a marked screen or a pause";
    EXPECT_EQ(Raised("自动弹出评分Canvas"), 0);
    EXPECT_FALSE(eng::Journal::HasMessage(Msg::kUIMoreMgrDisplay));
    EXPECT_TRUE(eng::Log::Contains("隔一秒执行一次"));

    SendEmpty(Msg::kLoadMoreOfUsOpen);
    // The overdue pop-ups have not been dropped: once a screen is marked, two seconds are enough
    // for the regular check to raise them together.
    Play(2);
    EXPECT_EQ(Raised("自动弹出游戏推荐Canvas"), 1);
    EXPECT_EQ(Raised("自动弹出评分Canvas"), 1);
    EXPECT_EQ(Raised("自动弹出小游戏点击提示Canvas"), 1);
    ASSERT_TRUE(eng::Journal::HasMessage(Msg::kUIMoreMgrDisplay));
    EXPECT_TRUE(eng::Log::Contains("UIMoreMgr_Display:打开小游戏折叠面板"));

    // A later scene brings its own copy: it removes itself, and nothing is raised again in this run.
    tw.Load({{"objects", {{{"name", "LoadMoreOfUs"}, {"components", {{{"type", "LoadMoreOfUs"}, {"mainSceneName", "Main"}}}}}}}},
            "Main");
    tw.Step(2);
    // The first raiser outlives the change of scene and the newcomer goes. Keeping both would run
    // two clocks and raise things twice.
    EXPECT_EQ(tw->FindComponents<LoadMoreOfUs>(true).size(), 1u);
    SendEmpty(Msg::kLoadMoreOfUsOpen);
    Play(400);
    int displays = 0;
    for (const auto& m : eng::Journal::Messages()) displays += m.name == Msg::kUIMoreMgrDisplay;
    // The journal is not cleared in between, so this one is the message from the first scene.
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(Raised("自动弹出游戏推荐Canvas"), 0) << "the first ones went with their scene; no new ones";
}

TEST_F(PopUps, PlayTimeDecidesWhichPopUpIsDue) {
    Start();
    SendEmpty(Msg::kLoadMoreOfUsOpen);
    Play(170);
    EXPECT_EQ(Raised("自动弹出游戏推荐Canvas"), 0);
    // The recommendation falls due somewhere between 170 and 185 s of play; the other two need
    // longer.
    Play(15);
    EXPECT_EQ(Raised("自动弹出游戏推荐Canvas"), 1);
    EXPECT_EQ(Raised("自动弹出小游戏点击提示Canvas"), 0);
    EXPECT_EQ(Raised("自动弹出评分Canvas"), 0);
    SendEmpty(Msg::kLoadMoreOfUsClose);
    // Play now stands at 170 + 15 + 250 = 435 s, when the rating is due but no marked screen is
    // open.
    Play(250);
    EXPECT_EQ(Raised("自动弹出评分Canvas"), 0) << "the marked screen has closed";
    // A paused game is a moment for them too; the check goes on while the game stands still.
    tw->SetTimeScale(0);
    // With the time scale at 0, play time stands still, yet 1.5 s of real frames include at least
    // one of the once-a-second checks.
    tw.StepSeconds(1.5f);
    EXPECT_EQ(Raised("自动弹出评分Canvas"), 1);
    tw->SetTimeScale(1);
    auto* raiser = tw->FindComponent<LoadMoreOfUs>();
    ASSERT_TRUE(raiser);
    EXPECT_NEAR(raiser->_time, 435, 2) << "scaled seconds of play, the pause not counted";
}

} // namespace

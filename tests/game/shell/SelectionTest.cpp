// The chore selection "关卡选择" (five fixed buttons) and the scrolling chore list (SelectListDemo).
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/anim/Armature.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "game/shell/SelectGame.h"
#include "game/shell/SelectGameMgr.h"

namespace {

using shelltest::Shell;

// Open() ends with one step, so that the scene has run a frame before a test looks at it or taps.
struct Selection : Shell {
    void Open() {
        ASSERT_TRUE(tw->LoadSceneNow("关卡选择"));
        tw.Step();
    }
};

// Both keys are set to 1 again before each visit, so the second pass shows that the reset belongs
// to every load and not just to the first. The default of -1 tells a stored 0 from a key that is
// missing.
TEST_F(Selection, EveryVisitStartsTheTidyUpRoomsAfresh) {
    auto& store = eng::KeyValueStore::Main();
    for (int visit = 0; visit < 2; ++visit) {
        store.SetInt("叠被子", 1);
        store.SetInt("整理抽屉", 1);
        Open();
        EXPECT_EQ(store.GetInt("叠被子", -1), 0) << visit;
        EXPECT_EQ(store.GetInt("整理抽屉", -1), 0) << visit;
    }
}

TEST_F(Selection, EachButtonOpensItsChore) {
    const std::pair<const char*, const char*> cases[] = {{"BtnTidyRoom", "整理房间入口"},
                                                         {"BtnLivingRoom", "清洁客厅"},
                                                         {"BtnLaundry", "洗衣服"},
                                                         {"BtnIroning", "烫叠衣服"},
                                                         {"BtnToilet", "清洁厕所"}};
    Open();
    for (const auto& [button, scene] : cases) {
        // Cleared so that the name read after the tap comes from this button and not from the one
        // before.
        SceneMgr::Instance().SceneName.reset();
        TapUI(button);
        EXPECT_EQ(SceneMgr::Instance().SceneName, scene) << button;
        EXPECT_TRUE(eng::Log::Contains(std::string("关卡选择 ") + scene));
        // The 2 is a cap in frames here, not seconds. The tap leaves the selection, which is why
        // it is opened again for the next button.
        ASSERT_TRUE(StepUntilScene("SceneLoading", 2));
        Open();
    }
    EXPECT_EQ(Played("按钮3") + Played("按钮"), 0) << "the chore buttons make no sound of their own";
}

// The pointers belong to the scene loaded in SetUp and are not looked up again after another load.
// A test that reloads the scene must find its objects by name or refresh them first.
struct ChoreList : Shell {
    void SetUp() override {
        ASSERT_TRUE(tw->LoadSceneNow("SelectListDemo"));
        tw.Step();
        list = Get<SelectGameMgr>("List");
        ASSERT_TRUE(list);
        content = Get<eng::RectTransform>("Content");
    }
    eng::Button* Item(int i) { return list->_btns[static_cast<size_t>(i)].Get(); }
    eng::Armature* Figure(int i) { return list->_bones[static_cast<size_t>(i)].Get(); }
    eng::Color Tint(int i) { return Item(i)->GetObject().GetComponent<eng::Image>()->color; }
    SelectGameMgr* list = nullptr;
    eng::RectTransform* content = nullptr;
};

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

TEST_F(ChoreList, ConfirmingWithoutAPickOpensTheTidyRoomHub) {
    ASSERT_EQ(list->_dicBones.size(), 5u);
    EXPECT_EQ(Tint(0), eng::Color::White());
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Tint(i), kGrey) << i;
    EXPECT_EQ(Figure(0)->LastAnimationName(), "Idle");
    EXPECT_TRUE(Figure(0)->IsPlaying());
    EXPECT_FALSE(Figure(1)->IsPlaying());
    // Each confirm button gets a newly loaded list, because the tap on the first one already sets
    // off a change of scene.
    for (const char* confirm : {"Confirm", "Confirm2"}) {
        SceneMgr::Instance().SceneName.reset();
        ASSERT_TRUE(tw->LoadSceneNow("SelectListDemo"));
        tw.Step();
        TapUI(confirm);
        EXPECT_EQ(SceneMgr::Instance().SceneName, "整理房间入口") << confirm;
    }
    EXPECT_EQ(Played("按钮3"), 2);
    EXPECT_TRUE(eng::Log::Contains("关卡按钮音效"));
}

TEST_F(ChoreList, PickingTheThirdCardScrollsItIntoPlaceOverOneSecondAndNamesItsScene) {
    // Scrolled part of the way, as a finger would: the third card peeks in at the bottom of the list.
    content->anchoredPosition.y = 1000;
    tw.Step();
    eng::RectTransform* third = Item(2)->GetObject().GetComponent<eng::RectTransform>();
    const auto view = Get<eng::RectMask>("List")->ScreenClip();
    // A point 20 pixels above the lower edge of the list, on the card's centre line. The card's
    // own centre may still be clipped, so TapUI would not do here.
    eng::Vec2 peek{third->ScreenCenter().x, view.y + 20};
    ASSERT_TRUE(third->RectangleContainsScreenPoint(peek));
    tw.Tap(peek);
    EXPECT_EQ(list->_sceneName, "洗衣服");
    EXPECT_EQ(Played("按钮3"), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tint(i), i == 2 ? eng::Color::White() : kGrey) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Figure(i)->IsPlaying(), i == 2) << i;
    EXPECT_EQ(Figure(2)->LastAnimationName(), "Idle");

    // Half of the second is over, so the content must lie strictly between start and goal,
    // whatever the easing. At 1.05 seconds it must rest exactly on 1310: index 2 times 655.
    tw.StepSeconds(0.5f);
    EXPECT_GT(content->anchoredPosition.y, 1000.0f);
    EXPECT_LT(content->anchoredPosition.y, 1310.0f);
    tw.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 1310.0f) << "2 x 655";

    // The same button that opens the hub without a pick now opens the picked scene.
    TapUI("Confirm");
    EXPECT_EQ(SceneMgr::Instance().SceneName, "洗衣服");
}

} // namespace

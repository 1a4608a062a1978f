#pragma once
// The penguin scene "保护企鹅" loaded headless, with helpers to reach its pieces and play a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolders.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/core/MessageCenter.h"
#include "game/games/penguin/PFDarkCloudsCtrl.h"
#include "game/games/penguin/PFMgr.h"
#include "game/games/penguin/PFOnClickCtrl.h"
#include "game/games/penguin/PFTipsUI.h"
#include "game/games/penguin/PFUI.h"
#include "support/GameRun.h"
#include "support/TestWorld.h"

namespace pftest {

inline int Sent(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}
inline int Logged(const std::string& text) {
    const auto& l = eng::Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), text));
}

class PenguinScene : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        dir = eng::test::FreshTempDir("pf-scene");
        eng::DataFolders::SetUserData(dir);
        PFMgr::FailCount = 0;
        PFMgr::IsPlayBGM = false;
        PFUI::IsHelp = false;
        // The tutorials and the introductions of new kinds are their own tests.
        PFTipsUI::Tips1 = PFTipsUI::Tips2 = PFTipsUI::Tips3 = true;
        for (const char* kind : {"三角形", "圆形", "木桶", "装鱼桶", "长方形"}) eng::KeyValueStore::Main().SetInt(kind, 1);
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
        eng::DataFolders::SetUserData({});
        PFTipsUI::Tips1 = PFTipsUI::Tips2 = PFTipsUI::Tips3 = false;
        std::filesystem::remove_all(dir);
    }
    /// Opens the scene at a level index and lets two frames pass.
    void Load(int level = 0) {
        eng::KeyValueStore::Main().SetInt("PFLevelIndex", level);
        ASSERT_TRUE(tw->LoadSceneNow("保护企鹅"));
        tw.Step(2);
        mgr = PFMgr::Instance.Get();
        ASSERT_NE(mgr, nullptr);
        hand = mgr->_onClickScr.Get();
        ui = mgr->_ui.Get();
        ASSERT_NE(hand, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    /// Runs frames until the bus has carried name count times (at most seconds of play).
    bool StepUntilSent(const std::string& name, int count = 1, float seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && Sent(name) < count; ++i) tw.Step();
        return Sent(name) >= count;
    }
    eng::Object& Obj(const std::string& path) {
        eng::Object* o = tw->FindIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    eng::Vec2 ScreenOf(eng::Vec3 world) { return eng::Camera::Main()->WorldToScreenPoint(world); }
    void Click(const std::string& path) { tw.Tap(*eng::EventSystem::Of(tw.world()).ScreenPointOf(tw.world(), Obj(path))); }
    /// Presses on the current shape, moves it to a world point and releases it there (mouse control).
    void DragShapeTo(eng::Vec2 to, int frames = 20) {
        const eng::Vec3 from = hand->_shape->GetTransform().Position();
        tw.PointerDown(ScreenOf(from));
        tw.Step();
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            tw.PointerMove(ScreenOf({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0}));
            tw.Step();
        }
        tw.PointerUp(ScreenOf({to.x, to.y, 0}));
        tw.Step(20);
    }
    /// Presses the drop button where it stands.
    void PressDrop() {
        tw.Tap(ScreenOf(hand->GetTransform().Position()));
        tw.Step();
    }

    std::filesystem::path dir;
    eng::test::TestWorld tw;
    PFMgr* mgr = nullptr;
    PFOnClickCtrl* hand = nullptr;
    PFUI* ui = nullptr;
};

} // namespace pftest

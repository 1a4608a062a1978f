// What the rewarded-video tests share: the panel's template in a fresh world, an activity of the test's
// choice, and looks at the bus messages and the journal.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Journal.h"
#include "engine/core/Screen.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/WatchVideoContinue.h"
#include "game/localization/LanguageLocalization.h"
#include "support/TestWorld.h"

namespace videopanel {

/// An activity that only answers: the tests play the activity's part themselves.
class QuietActivity : public eng::ActivityBridge {
protected:
    std::string Handle(std::string_view, const nlohmann::json&) override { return {}; }
};

inline const std::vector<std::string> kContinue{"PillWatchVideoContinue", "MVContinuePFPenguin", "WVContinueBasketball"};
inline const std::vector<std::string> kExit{"PillWatchVideoExit", "WVExitBasketball"};

struct VideoPanel {
    explicit VideoPanel(std::unique_ptr<eng::ActivityBridge> activity = std::make_unique<QuietActivity>(),
                        const std::string& language = "Chinese")
        : m_previous(eng::ActivityBridge::Install(std::move(activity))) {
        LanguageLocalization::SetLanguage(language, false);
        WatchVideoContinue::IsLoadSuccess = true;
        WatchVideoContinue::IsWatchVideo = false;
    }
    ~VideoPanel() {
        eng::ActivityBridge::DeliverToGame(tw.world()); // nothing left over for the next test
        LanguageLocalization::Reset();
        eng::Screen::Reset();
        WatchVideoContinue::IsLoadSuccess = true;
        eng::ActivityBridge::Install(std::move(m_previous));
    }

    eng::test::TestWorld tw;
    WatchVideoContinue* panel = nullptr;

    /// Places the template; its first frame (Start) runs unless startNow is false.
    void Make(bool startNow = true) {
        eng::Object* o = tw->InstantiateTemplate("WatchVideoContinue");
        ASSERT_TRUE(o);
        panel = o->GetComponent<WatchVideoContinue>();
        ASSERT_TRUE(panel);
        if (startNow) tw.Step();
    }
    /// Opens the panel as the games do and lets its opening play.
    void Open() {
        panel->SetContinueUI(0, true);
        tw.StepSeconds(1.2f);
    }
    /// The activity calls back an operation of the panel by name; it arrives in the next frame.
    void Callback(const char* operation) {
        eng::ActivityBridge::SendToGame(WatchVideoContinue::kObjectName, operation);
        tw.Step();
    }
    eng::Object* Find(const std::string& path) { return tw->FindIncludingInactive(path); }
    bool Shown(const std::string& path) {
        eng::Object* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    /// A tap on the centre of a UI object's rectangle.
    void TapUI(const std::string& path) {
        eng::Object* o = Find(path);
        ASSERT_TRUE(o && o->GetComponent<eng::RectTransform>()) << path;
        tw.Tap(o->GetComponent<eng::RectTransform>()->ScreenCenter());
    }
    void TapYes() { TapUI("WatchVideoContinue/ContinueUI/Frame/Yes"); }
    void TapNo() { TapUI("WatchVideoContinue/ContinueUI/Frame/No"); }
    void TapLoadFailButton() { TapUI("WatchVideoContinue/LoadFailUI/Frame/OkButton"); }

    /// The continue and exit messages sent so far, in order.
    static std::vector<std::string> Outcome() {
        std::vector<std::string> out;
        for (const auto& m : eng::Journal::Messages())
            if (m.name.find("WatchVideo") != std::string::npos || m.name.find("Continue") != std::string::npos ||
                m.name.find("WVExit") != std::string::npos) {
                EXPECT_TRUE(m.values.is_null()) << m.name << " carries no entity";
                out.push_back(m.name);
            }
        return out;
    }
    /// Calls of an activity method so far (not the callbacks).
    static int Calls(const std::string& method) {
        int n = 0;
        for (const auto& c : eng::Journal::Activity()) n += c.method == method && c.object.empty();
        return n;
    }

private:
    std::unique_ptr<eng::ActivityBridge> m_previous;
};

} // namespace videopanel

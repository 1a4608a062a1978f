// What the promotion and info panel tests share: a fresh run in Chinese with an empty store, an activity
// that only records (the journal keeps the calls), no grown-up gate unless a test sets one, and helpers to
// press what the panels show.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/ui/RectTransform.h"
#include "game/localization/LanguageLocalization.h"
#include "game/promotion/ParentalGate.h"
#include "support/TestWorld.h"

namespace promotest {

namespace fs = std::filesystem;

// Answers each call with an empty string and does nothing else. Only Handle is replaced, so the
// base class's Call still writes the journal that Calls and OutboundCalls read.
class QuietActivity : public eng::ActivityBridge {
protected:
    std::string Handle(std::string_view, const nlohmann::json&) override { return {}; }
};

// The bridge, its gate, the store, the language, the screen and the resource roots belong to the
// process, not to the world. The constructor sets those a test starts from and the destructor puts
// them back, so tests can run in any order.
struct Promotion : ::testing::Test {
    // Install hands back the bridge that was in place; it is kept here and returned at the end of
    // the destructor.
    Promotion() : m_previous(eng::ActivityBridge::Install(std::make_unique<QuietActivity>())) {
        eng::KeyValueStore::Main().DeleteAll();
        LanguageLocalization::SetLanguage("Chinese", false);
        eng::ActivityBridge::SetOutboundGate({});
    }
    ~Promotion() override {
        eng::ActivityBridge::SetOutboundGate({});
        eng::KeyValueStore::Main().DeleteAll();
        LanguageLocalization::Reset();
        eng::Screen::Reset();
        // m_root is set only by UseChannelOf, so the roots are touched only for tests that changed
        // them.
        if (!m_root.empty()) {
            eng::Resources::SetRoots({eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
            fs::remove_all(m_root);
        }
        eng::ActivityBridge::Install(std::move(m_previous));
    }

    // Declared before the private members, so the world exists before the quiet activity is
    // installed, and it is still alive while the destructor's body runs.
    eng::test::TestWorld tw;

    /// The Oppo channel lists `apps` apps (the shipped apps' icons, names made distinct).
    void UseChannelOf(int apps) {
        m_root = fs::temp_directory_path() / ("lh-promo-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "Config/Oppo");
        const char* icons[] = {"icon_bakery", "icon_garden", "icon_toothbrush", "icon_busride", "icon_littlevet", "icon_market"};
        nlohmann::json list = nlohmann::json::array();
        // There are six icons, so a longer list repeats them: app 6 gets icon_bakery again but is
        // still told apart as 应用6.
        for (int i = 0; i < apps; ++i)
            list.push_back({{"Name", "应用" + std::to_string(i)},
                            {"GlobalName", "App " + std::to_string(i)},
                            {"Packname", "com.littlehelpers.app" + std::to_string(i)},
                            {"Sprite", icons[i % 6]}});
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the roots change.
        std::ofstream(m_root / "Config/Oppo/SpreadUIConfig.json") << nlohmann::json{{"SpreadUIList", list}}.dump();
        // The temporary root comes first and hides the shipped list; sprites and other assets are
        // still found in the built roots.
        eng::Resources::SetRoots({m_root, eng::BuiltAssetsDir(), eng::BuiltGenAssetsDir()});
    }

    eng::Object* Find(const std::string& name) { return tw->FindIncludingInactive(name); }
    /// The first object named `name` under the object named `under` (inactive ones included).
    eng::Object* Under(const std::string& under, const std::string& name) {
        // A missing `under` gives null, which Tap and Hold report as a failure.
        eng::Object* top = Find(under);
        return top ? Descendant(*top, name) : nullptr;
    }
    // Searches depth first and does not test `o` itself. The whole subtree of the first child
    // comes before the second child, so a deep match there wins over a direct child further on.
    static eng::Object* Descendant(eng::Object& o, const std::string& name) {
        for (const auto& c : o.Children()) {
            if (c->Name() == name) return c.get();
            if (eng::Object* d = Descendant(*c, name)) return d;
        }
        return nullptr;
    }
    // A missing object counts as not shown.
    bool Shown(eng::Object* o) { return o && o->ActiveInHierarchy(); }
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& e : tw->Sys<eng::AudioSystem>().Events()) n += e.action == "play" && e.clip == clip;
        return n;
    }
    static int Calls(const std::string& method) {
        int n = 0;
        for (const auto& c : eng::Journal::Activity()) n += c.method == method;
        return n;
    }
    // Asks the bridge's own LeavesTheApp what counts as outbound, so the tests need no second list
    // of methods.
    static int OutboundCalls() {
        int n = 0;
        for (const auto& c : eng::Journal::Activity()) n += eng::ActivityBridge::LeavesTheApp(c.method);
        return n;
    }
    eng::Vec2 Centre(eng::Object* o) {
        // EXPECT lets the helper go on, so an object without a RectTransform records a failure and
        // yields the point (0, 0).
        EXPECT_TRUE(o && o->GetComponent<eng::RectTransform>());
        return o && o->GetComponent<eng::RectTransform>() ? o->GetComponent<eng::RectTransform>()->ScreenCenter() : eng::Vec2{};
    }
    /// A tap on the centre of an object's rectangle, then a few frames.
    void Tap(eng::Object* o) {
        ASSERT_TRUE(o) << "nothing to tap";
        tw.Tap(Centre(o));
        tw.Step(2);
    }
    void Hold(eng::Object* o, float seconds) {
        ASSERT_TRUE(o);
        // The point is taken once, before the press, because the object may be gone by the time
        // the finger lifts, as when a passed gate closes.
        const eng::Vec2 at = Centre(o);
        tw.PointerDown(at);
        tw.StepSeconds(seconds);
        tw.PointerUp(at);
        tw.Step(2);
    }
    // A frame with the key down and a frame with it up make one whole press, so a second call
    // counts as a new one.
    void BackKey() {
        tw->Sys<eng::InputSystem>().InjectKey("Back", true);
        tw.Step();
        tw->Sys<eng::InputSystem>().InjectKey("Back", false);
        tw.Step();
    }
    /// The open gate's digit button at `index`, or the one to hold (-1) or one not to (-2).
    eng::Object* GateDigit(int which) {
        ParentalGate* gate = ParentalGate::Open();
        if (!gate) return nullptr;
        const auto& digits = gate->Digits();
        // The first match wins. With digits 4, 7, 2, 9 and target 7, -1 gives the button at index
        // 1 and -2 the one at index 0.
        for (size_t i = 0; i < digits.size(); ++i) {
            const bool right = digits[i] == gate->TargetDigit();
            if ((which == -1 && right) || (which == -2 && !right) || which == static_cast<int>(i))
                return &gate->_btnDigits[i]->GetObject();
        }
        return nullptr;
    }
    void PassGate() { Hold(GateDigit(-1), gate_hold_seconds); }
    // A little more than the three seconds the gate asks for, so that the hold is sure to
    // complete.
    float gate_hold_seconds = 3.2f;

private:
    std::unique_ptr<eng::ActivityBridge> m_previous;
    fs::path m_root;
};

} // namespace promotest

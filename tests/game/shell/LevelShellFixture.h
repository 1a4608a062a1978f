// What the celebration, pause menu and quit dialog tests share: a fresh run in Chinese with an empty
// store, an activity that only records, the shell's templates, and looks at the sound log and journal.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/VoiceManager.h"
#include "game/core/SceneMgr.h"
#include "game/localization/LanguageLocalization.h"
#include "support/TestWorld.h"

namespace levelshell {

/// An activity that only answers, so that no test opens a store page or quits; the journal keeps the calls.
class QuietActivity : public eng::ActivityBridge {
protected:
    std::string Handle(std::string_view, const nlohmann::json&) override { return {}; }
};

struct LevelShell : ::testing::Test {
    LevelShell() : m_previous(eng::ActivityBridge::Install(std::make_unique<QuietActivity>())) {
        eng::KeyValueStore::Main().DeleteAll();
        SceneMgr::Instance().SceneName.reset();
        LanguageLocalization::SetLanguage("Chinese", false);
    }
    ~LevelShell() override {
        eng::KeyValueStore::Main().DeleteAll();
        SceneMgr::Instance().SceneName.reset();
        LanguageLocalization::Reset();
        eng::Screen::Reset();
        eng::ActivityBridge::Install(std::move(m_previous));
    }

    eng::test::TestWorld tw;

    /// The voice manager, as the entrance carries it (its clips come from the build's generated voices).
    VoiceManager* Voices() {
        if (!VoiceManager::Instance()) tw.Create("VoiceManager").AddComponent<VoiceManager>();
        return VoiceManager::Instance();
    }
    eng::Object* Find(const std::string& name) { return tw->FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        eng::Object* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    /// Times a clip was started so far.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& e : tw->Sys<eng::AudioSystem>().Events()) n += e.action == "play" && e.clip == clip;
        return n;
    }
    /// Calls of an activity method so far.
    static int Calls(const std::string& method) {
        int n = 0;
        for (const auto& c : eng::Journal::Activity()) n += c.method == method;
        return n;
    }
    /// A tap on the centre of a UI object's rectangle.
    void TapUI(const std::string& name) {
        eng::Object* o = Find(name);
        ASSERT_TRUE(o && o->GetComponent<eng::RectTransform>()) << name;
        tw.Tap(o->GetComponent<eng::RectTransform>()->ScreenCenter());
    }
    /// Presses and releases the device's back key (Escape).
    void BackKey() {
        tw->Sys<eng::InputSystem>().InjectKey("Back", true);
        tw.Step();
        tw->Sys<eng::InputSystem>().InjectKey("Back", false);
        tw.Step();
    }
    static int Pref(const std::string& key) { return eng::KeyValueStore::Main().GetInt(key); }

private:
    std::unique_ptr<eng::ActivityBridge> m_previous;
};

} // namespace levelshell

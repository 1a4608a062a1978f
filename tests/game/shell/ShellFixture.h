// What the entrance and selection tests share: a fresh run (nothing shown, no language, an empty store),
// looks into the scene and the sound log, and taps on UI objects and world points.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/RunSettings.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneMgr.h"
#include "game/localization/LanguageLocalization.h"
#include "game/localization/LanguageMgr.h"
#include "game/shell/EntranceMgr.h"
#include "support/TestWorld.h"

namespace shelltest {

/// Process-wide state a run starts with.
inline void FreshRun() {
    EntranceMgr::_isPlayCartoon = false;
    LanguageMgr::_isFirstTimeSetLanguage = true;
    LanguageLocalization::Reset();
    eng::RunSettings::Get().languageOverride.clear();
    eng::KeyValueStore::Main().DeleteAll();
    SceneMgr::Instance().SceneName.reset();
}

struct Shell : ::testing::Test {
    Shell() { FreshRun(); }
    ~Shell() override { FreshRun(); }
    eng::test::TestWorld tw;

    eng::Object* Find(const std::string& name) { return tw->FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        eng::Object* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    template <class T>
    T* Get(const std::string& name) {
        eng::Object* o = Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// Bus dispatches of a message so far.
    static int Sent(const std::string& message) {
        int n = 0;
        for (const auto& m : eng::Journal::Messages()) n += m.name == message;
        return n;
    }
    /// Times a clip was started so far.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& e : tw->Sys<eng::AudioSystem>().Events()) n += e.action == "play" && e.clip == clip;
        return n;
    }
    /// A tap on the centre of a UI object's rectangle.
    void TapUI(const std::string& name) {
        eng::Object* o = Find(name);
        ASSERT_TRUE(o) << name;
        tw.Tap(o->GetComponent<eng::RectTransform>()->ScreenCenter());
    }
    /// A tap on a world point.
    void TapWorld(eng::Vec2 p) { tw.Tap(eng::Camera::Main()->WorldToScreenPoint({p.x, p.y, 0})); }
    /// Steps until the scene is active; false after cap frames.
    bool StepUntilScene(const std::string& scene, int cap = 400) {
        for (int i = 0; i < cap && tw->ActiveSceneName() != scene; ++i) tw.Step();
        return tw->ActiveSceneName() == scene;
    }
};

} // namespace shelltest

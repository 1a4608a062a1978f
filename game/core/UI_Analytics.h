#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/core/Singleton.h"

/// Tells the activity which mini-game page opens ("PageBegin" with eventTag + a suffix). Persistent.
class UI_Analytics : public Singleton<UI_Analytics> {
    ENG_COMPONENT(UI_Analytics)
    /// Prefix of every page name.
    std::string eventTag = "LH";

    static void Reflect(eng::TypeBuilder<UI_Analytics>& b);
    void Awake() override;
    void Start() override;

    /// Reports that the page of levelName opens.
    void PageBegin(std::string levelName);
    /// eventTag followed by "_Penguin", "_Shoot" or "_Default".
    std::string GetLevelName(const std::string& levelName) const;
};

/// Reports a level start with levelName once before its first frame.
class UI_AnalyticsStartLevel : public eng::Component {
    ENG_COMPONENT(UI_AnalyticsStartLevel)
    std::string levelName;
    static void Reflect(eng::TypeBuilder<UI_AnalyticsStartLevel>& b) { b.Field("levelName", &UI_AnalyticsStartLevel::levelName); }
    void Start() override;
};

/// Reports a level finish with levelName once before its first frame.
class UI_AnalyticsEndLevel : public eng::Component {
    ENG_COMPONENT(UI_AnalyticsEndLevel)
    std::string levelName;
    static void Reflect(eng::TypeBuilder<UI_AnalyticsEndLevel>& b) { b.Field("levelName", &UI_AnalyticsEndLevel::levelName); }
    void Start() override;
};

/*
 * Reports page openings to the activity and level starts and finishes to the statistics, the
 * latter from Start, so a level component reports simply by being present.
 */
#include "game/core/UI_Analytics.h"

#include "engine/core/Log.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/platform/Statistics.h"

ENG_REGISTER(UI_Analytics);
ENG_REGISTER(UI_AnalyticsStartLevel);
ENG_REGISTER(UI_AnalyticsEndLevel);

void UI_Analytics::Reflect(eng::TypeBuilder<UI_Analytics>& b) {
    b.Field("eventTag", &UI_Analytics::eventTag).Op("PageBegin", &UI_Analytics::PageBegin);
}

// A duplicate destroys its own object here, leaving the first instance to persist.
void UI_Analytics::Awake() { ApplyPersistentRule(); }

void UI_Analytics::Start() { eng::Log::Info("UI_Analytics"); }

std::string UI_Analytics::GetLevelName(const std::string& levelName) const {
    // Names must match exactly: with the tag "LH", "投篮游戏" gives "LH_Shoot" and an unlisted name
    // "LH_Default".
    if (levelName == "保护企鹅") return eventTag + "_Penguin";
    if (levelName == "投篮游戏") return eventTag + "_Shoot";
    return eventTag + "_Default";
}

void UI_Analytics::PageBegin(std::string levelName) {
    eng::ActivityBridge::Current().Call("PageBegin", nlohmann::json::array({GetLevelName(levelName)}));
}

void UI_AnalyticsStartLevel::Start() { eng::Statistics::Main().LevelStart(levelName); }
void UI_AnalyticsEndLevel::Start() { eng::Statistics::Main().LevelFinish(levelName); }

/*
 * Hands a package name to the platform activity and resumes game time; backing out resumes it
 * without any request.
 */
#include "game/promotion/UI_More.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/ActivityBridge.h"

ENG_REGISTER(UI_More);

void UI_More::Reflect(eng::TypeBuilder<UI_More>& b) { b.Op("GoToApp", &UI_More::GoToApp).Op("Back", &UI_More::Back); }

void UI_More::GoToApp(const std::string& packageName) {
    eng::Log::Info("---------马上玩点击--------  " + packageName);
    // The package name is the only element of the argument array.
    eng::ActivityBridge::Current().Call("RateUs", nlohmann::json::array({packageName}));
    GetWorld().SetTimeScale(1);
}

void UI_More::Back() { GetWorld().SetTimeScale(1); }

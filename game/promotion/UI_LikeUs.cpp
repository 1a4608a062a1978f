/*
 * Sends a rating request to the platform activity on acceptance; accepting and declining both set
 * the time scale to 1, so neither leaves the game paused.
 */
#include "game/promotion/UI_LikeUs.h"

#include "engine/core/World.h"
#include "engine/platform/ActivityBridge.h"

ENG_REGISTER(UI_LikeUs);

void UI_LikeUs::Reflect(eng::TypeBuilder<UI_LikeUs>& b) {
    b.Op("LikeUs", &UI_LikeUs::LikeUs).Op("DontLikeUs", &UI_LikeUs::DontLikeUs);
}

void UI_LikeUs::LikeUs() {
    eng::ActivityBridge::Current().Call("RateMe");
    GetWorld().SetTimeScale(1);
}

void UI_LikeUs::DontLikeUs() { GetWorld().SetTimeScale(1); }

/*
 * Passes the contact panel's buttons on to the platform activity and lets the game time run again,
 * whichever button was chosen.
 */
#include "game/promotion/UI_ContactUs.h"

#include "engine/core/World.h"
#include "engine/platform/ActivityBridge.h"
#include "game/promotion/MakerInfo.h"

ENG_REGISTER(UI_ContactUs);

void UI_ContactUs::Reflect(eng::TypeBuilder<UI_ContactUs>& b) {
    b.Op("SendEmail", &UI_ContactUs::SendEmail).Op("SendQQ", &UI_ContactUs::SendQQ).Op("Back", &UI_ContactUs::Back);
}

void UI_ContactUs::SendEmail() {
    eng::ActivityBridge::Current().Call("SendEmail");
    GetWorld().SetTimeScale(1);
}

void UI_ContactUs::SendQQ() {
    // The number travels as the single element of a JSON argument array.
    eng::ActivityBridge::Current().CallString("SendQQMsg", nlohmann::json::array({MakerInfo::Get().qq}));
    GetWorld().SetTimeScale(1);
}

void UI_ContactUs::Back() { GetWorld().SetTimeScale(1); }

/*
 * Copies the ad settings' mini-game flag onto the referenced object once, at Start; later changes
 * to the flag are not followed.
 */
#include "game/promotion/MiniGameShow.h"

#include "engine/core/Object.h"
#include "game/ads/UI_ShowAd.h"

ENG_REGISTER(MiniGameShow);

void MiniGameShow::Start() {
    if (eng::Object* game = miniGame.Get()) game->SetActive(UI_ShowAd::Instance()->isShowMiniGame);
}

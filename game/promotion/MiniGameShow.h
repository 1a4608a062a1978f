#pragma once
#include "engine/core/TypeRegistry.h"

/// Shows the mini-game entry exactly when the ad settings allow mini-games (UI_ShowAd::isShowMiniGame).
class MiniGameShow : public eng::Component {
    ENG_COMPONENT(MiniGameShow)
    eng::Ref<eng::Object> miniGame;

    static void Reflect(eng::TypeBuilder<MiniGameShow>& b) { b.Field("miniGame", &MiniGameShow::miniGame); }
    void Start() override;
};

#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

/// The entrance's three mini-game buttons: each reports its page and opens its game.
class UIMiniGameMgr : public eng::Component {
    ENG_COMPONENT(UIMiniGameMgr)
    /// Protect-the-penguin, basketball, pill runner.
    eng::Ref<eng::Button> _btnGame1;
    eng::Ref<eng::Button> _btnGame2;
    eng::Ref<eng::Button> _btnGame3;

    static void Reflect(eng::TypeBuilder<UIMiniGameMgr>& b);
    void Start() override;
};

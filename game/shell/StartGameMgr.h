#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

/// The entrance's start button (the first button among its children): leads to the chore selection.
class StartGameMgr : public eng::Component {
    ENG_COMPONENT(StartGameMgr)
    eng::Ref<eng::Button> _btnStart;

    static void Reflect(eng::TypeBuilder<StartGameMgr>& b);
    void Awake() override;
    void Start() override;
};

#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

/// The chore selection's five fixed buttons, each opening its chore. Every visit starts the two tidy-up
/// rooms afresh ("叠被子" and "整理抽屉" stored as 0).
class SelectGame : public eng::Component {
    ENG_COMPONENT(SelectGame)
    /// Tidy room, living room, laundry, ironing and folding, toilet.
    eng::Ref<eng::Button> _btnLv1;
    eng::Ref<eng::Button> _btnLv2;
    eng::Ref<eng::Button> _btnLv3;
    eng::Ref<eng::Button> _btnLv4;
    eng::Ref<eng::Button> _btnLv5;

    static void Reflect(eng::TypeBuilder<SelectGame>& b);
    void Awake() override;
    void Start() override;
};

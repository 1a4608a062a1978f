#pragma once
#include "engine/anim/Armature.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

/// The tips panel before a level: the announcer walks in, tells the target score in a bubble, and
/// the start button closes the panel and starts the clock.
class UITipsCtrl : public eng::Component {
    ENG_COMPONENT(UITipsCtrl)
    /// Local x the announcer walks to, canvas units.
    static constexpr float kAnnouncerX = 350;

    /// The speech bubble, at scale 0 until shown.
    eng::Ref<eng::Object> _goTips;
    eng::Ref<eng::Text> _txtCurGoal;
    eng::Ref<eng::Button> _btnStart;
    eng::Ref<eng::Armature> _bone;

    static void Reflect(eng::TypeBuilder<UITipsCtrl>& b);
    void Awake() override;
    void Start() override;
    /// Presents the target score.
    void ShowTips(int curGoal);
};

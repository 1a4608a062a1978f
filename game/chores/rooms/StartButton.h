#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

/// The washing machine's start button (added by XiYiFuMgr once the detergent is in). The first press
/// shows it pressed (the resource sprite "按钮按下") and sends "开启洗衣机"; later presses do nothing.
class StartButton : public eng::Component {
    ENG_COMPONENT(StartButton)
    static constexpr const char* kPressedSprite = "按钮按下";
    static constexpr const char* kReleasedSprite = "按钮未按";

    /// Its sprite renderer, taken when it starts.
    eng::Ref<eng::SpriteRenderer> _sprite;
    /// It has been pressed.
    bool _isRun = false;

    static void Reflect(eng::TypeBuilder<StartButton>& b);
    void Start() override;
    void OnMouseDown() override;
};

#pragma once
#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"

/// The pulsing hand that asks for a tap when the ball waits at a tip area. A tap anywhere (buttons
/// included) sends it away; the pulse in progress finishes and does not repeat.
class PromptingHand : public eng::Component {
    ENG_COMPONENT(PromptingHand)
    static PromptingHand* Instance() { return s_instance.Get(); }

    eng::Ease _ease = eng::Ease::InOutBack;
    /// The pulse repeats.
    bool _tipsbool = false;
    /// A tap dismisses the hand.
    bool _onclickbool = false;
    eng::Ref<eng::SpriteRenderer> _sprite;
    /// The hand has been shown at least once.
    bool _isplay = false;

    static void Reflect(eng::TypeBuilder<PromptingHand>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void OnTipsPlay();

private:
    void Pulse();
    inline static eng::Ref<PromptingHand> s_instance;
    eng::Tween m_pulse;
};

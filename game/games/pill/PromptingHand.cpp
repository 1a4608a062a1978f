/*
 * Shows a pulsing hand on request and fades it out at the next left click. OnTipsPlay sets the
 * flags and starts Pulse, which scales the hand to 1.5 and back to 1 and then calls itself again
 * while _tipsbool holds. Update clears the flags on the click, so the chain ends with its current
 * pulse.
 */
#include "game/games/pill/PromptingHand.h"

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

ENG_REGISTER(PromptingHand);

void PromptingHand::Reflect(eng::TypeBuilder<PromptingHand>& b) {
    b.Field("_ease", &PromptingHand::_ease)
        .Field("_tipsbool", &PromptingHand::_tipsbool)
        .Field("_onclickbool", &PromptingHand::_onclickbool)
        .Field("_sprite", &PromptingHand::_sprite)
        .Field("_isplay", &PromptingHand::_isplay)
        .Op("OnTipsPlay", &PromptingHand::OnTipsPlay);
}

void PromptingHand::Awake() { s_instance = this; }

void PromptingHand::Start() {
    _sprite = GetObject().GetComponent<eng::SpriteRenderer>();
    if (_sprite) eng::Tweens::DOFade(*_sprite, 0, 0.1f);
    _isplay = false;
}

void PromptingHand::OnTipsPlay() {
    if (_sprite) eng::Tweens::DOFade(*_sprite, 1, 1);
    _tipsbool = true;
    _onclickbool = true;
    // A hand shown again during a running pulse keeps that chain, whose end sees _tipsbool set
    // again; a second chain would fight over the scale.
    if (!m_pulse.IsActive()) Pulse();
    _isplay = true;
}

void PromptingHand::Pulse() {
    if (!_tipsbool) return;
    auto& t = GetTransform();
    eng::Ref<PromptingHand> self(this);
    m_pulse = eng::Tweens::DOScale(t, 1.5f, 0.3f).SetEase(_ease).OnComplete([self] {
        PromptingHand* h = self.Get();
        if (!h) return;
        h->m_pulse = eng::Tweens::DOScale(h->GetTransform(), 1.0f, 0.5f).SetEase(h->_ease).OnComplete([self] {
            if (PromptingHand* p = self.Get()) p->Pulse();
        });
    });
}

void PromptingHand::Update() {
    // While the time scale is 0, clicks leave the hand up.
    if (GetWorld().Time().timeScale == 0 || !_isplay) return;
    if (_onclickbool && GetWorld().Sys<eng::InputSystem>().GetMouseButtonDown(0)) {
        _tipsbool = false;
        _onclickbool = false;
        if (_sprite) eng::Tweens::DOFade(*_sprite, 0, 1);
    }
}

/*
 * Draws one value chasing another: SetProgress moves only _targetProgress, Update walks
 * _curProgress up to it, and Redraw cuts the picture to the matching share. The cuts are taken
 * from m_full, kept at the first redraw that finds a sprite, because the component's own sprite is
 * then replaced by the cut piece.
 */
#include "game/games/basketball/BasketBall_CommonProgress.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"

ENG_REGISTER(BasketBall_CommonProgress);

void BasketBall_CommonProgress::Reflect(eng::TypeBuilder<BasketBall_CommonProgress>& b) {
    b.Field("IsUI", &BasketBall_CommonProgress::IsUI)
        .Field("Speed", &BasketBall_CommonProgress::Speed)
        .Field("MaxProgress", &BasketBall_CommonProgress::MaxProgress)
        .Field("_img", &BasketBall_CommonProgress::_img)
        .Field("_sr", &BasketBall_CommonProgress::_sr)
        .Field("_targetProgress", &BasketBall_CommonProgress::_targetProgress)
        .Field("_curProgress", &BasketBall_CommonProgress::_curProgress)
        .Op("ResetProgress", &BasketBall_CommonProgress::ResetProgress);
}

void BasketBall_CommonProgress::Awake() { s_instance = this; }

void BasketBall_CommonProgress::Start() { Redraw(); }

void BasketBall_CommonProgress::ResetProgress() {
    // Both values are cleared; with _curProgress alone at 0, Update would fill the bar again.
    _targetProgress = 0;
    _curProgress = 0;
    Redraw();
}

void BasketBall_CommonProgress::Update() {
    // A lower target does not shrink the bar. At Speed 5 a rise of 2 points takes about 0.4
    // seconds.
    if (_targetProgress <= _curProgress) return;
    _curProgress += GetWorld().DeltaTime() * Speed;
    Redraw();
}

void BasketBall_CommonProgress::Redraw() {
    if (!m_full) {
        if (IsUI && _img) m_full = _img->GetSprite();
        if (!IsUI && _sr) m_full = _sr->GetSprite();
    }
    if (!m_full) return;
    const eng::SpriteRect whole = m_full->Rect();
    // A target of 0 (no level data yet) shows the thinnest bar rather than dividing by zero.
    const float share = MaxProgress > 0 ? _curProgress / MaxProgress : 0;
    if (IsUI) {
        // With MaxProgress 20, _curProgress 5 and a picture 200 wide, w is 50. The upper bound
        // matters because the last catch-up step can go past the target.
        float w = share * whole.width;
        if (w <= 0) w = 1;
        if (w >= whole.width) w = whole.width;
        if (!_img) return;
        _img->SetSprite(eng::Sprite::Cut(*m_full, {whole.x, whole.y, w, whole.height}, {0.5f, 0.5f}));
        _img->SetNativeSize();
    } else {
        float h = share * whole.height;
        if (h <= 0) h = 1;
        if (h >= whole.height) h = whole.height;
        if (!_sr) return;
        _sr->SetSprite(eng::Sprite::Cut(*m_full, {whole.x, whole.y, whole.width, h}, {0.5f, 0.0f}));
    }
}

/*
 * Starts endless back-and-forth tweens with a random end point and duration; the tween system then
 * moves the basket without an Update here.
 */
#include "game/games/basketball/BasketMove.h"

#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/World.h"

ENG_REGISTER(BasketMove);

void BasketMove::Reflect(eng::TypeBuilder<BasketMove>& b) {
    b.Field("_originPos", &BasketMove::_originPos)
        .Op("MoveHorizontal", &BasketMove::MoveHorizontal)
        .Op("MoveVertical", &BasketMove::MoveVertical)
        .Op("StopMove", &BasketMove::StopMove);
}

void BasketMove::Start() { _originPos = GetTransform().Position().XY(); }

void BasketMove::MoveHorizontal() {
    auto& rng = GetWorld().Rng();
    const float g = rng.Float(-1.5f, -0.8f);
    const int d = rng.IntInclusive(4, 7);
    // With _originPos.x at 0, g at -1 and d at 5, a basket standing at x = 2 travels to -1 in five
    // seconds and then back.
    eng::Tweens::DOMoveX(GetTransform(), _originPos.x + g, static_cast<float>(d))
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void BasketMove::MoveVertical() {
    auto& rng = GetWorld().Rng();
    const float h = rng.Float(-0.8f, 0.8f);
    // h only decides whether to move at all. The end point comes from the separate draw g, so it
    // may still lie within 0.3 of _originPos.y.
    if (std::fabs(h) < 0.3f) return;
    const float g = rng.Float(-0.8f, 0.8f);
    const int d = rng.IntInclusive(3, 5);
    eng::Tweens::DOMoveY(GetTransform(), _originPos.y + g, static_cast<float>(d))
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void BasketMove::StopMove() { eng::Tweens::KillAll(GetObject()); }

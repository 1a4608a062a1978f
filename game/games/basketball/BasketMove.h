#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

/// A basket that slides for ever, sideways or up and down. The moves are started in the frame the
/// basket is made, before its first frame records `_originPos`, so they run about (0, 0): the end
/// points are world coordinates near the middle of the court.
class BasketMove : public eng::Component {
    ENG_COMPONENT(BasketMove)
    /// The basket's position, recorded before its first frame.
    eng::Vec2 _originPos;

    static void Reflect(eng::TypeBuilder<BasketMove>& b);
    void Start() override;
    /// Slides x to `_originPos`.x - 0.8..1.5 over 4 to 7 seconds and back, for ever.
    void MoveHorizontal();
    /// Slides y by up to 0.8 over 3 to 5 seconds and back, for ever; about three eighths stay still.
    void MoveVertical();
    /// Kills every tween on the basket.
    void StopMove();
};

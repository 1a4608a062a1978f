#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

/// An orthographic camera looking down -z at its object's position. It fills the whole screen:
/// orthographicSize is half the view height in world units, the width follows the screen's aspect.
class Camera : public Component {
    ENG_COMPONENT(Camera)
    /// Half the view height, world units; default 5 (a 10-unit-high view).
    float orthographicSize = 5.0f;
    /// What the screen is cleared to before the world is drawn.
    Color backgroundColor = Color::Hex(0x87CEEB);
    /// Cameras draw in increasing depth; default 0.
    float depth = 0;

    static void Reflect(TypeBuilder<Camera>& b);

    /// The active camera tagged "MainCamera", else the first active camera; nullptr when none.
    static Camera* Main();
    /// Screen pixels (origin bottom-left) to a world point on the z = 0 plane.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    /// World point to screen pixels (origin bottom-left).
    Vec2 WorldToScreenPoint(Vec3 world) const;
    /// World units per screen pixel.
    float UnitsPerPixel() const;
    /// Half the view width in world units.
    float HalfWidth() const;
};

} // namespace eng

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

class World;

/// An orthographic camera looking down -z at its object's position. It fills the whole screen:
/// orthographicSize is half the view height in world units, the width follows the screen's aspect.
/// At the default size a 1920 x 1080 screen shows 19.2 x 10.8 units: 100 pixels per unit.
/// With minAspect set, a screen narrower than that aspect still shows the width it would: the view
/// grows taller instead (a 16:9 room stays whole on a 4:3 tablet). Wider screens show more at the sides.
class Camera : public Component {
    ENG_COMPONENT(Camera)
    /// The default half view height in world units.
    static constexpr float kDefaultSize = 5.4f;
    /// Half the view height, world units; default 5.4 (a 10.8-unit-high view).
    float orthographicSize = kDefaultSize;
    /// What the screen is cleared to before the world is drawn.
    Color backgroundColor = Color::Hex(0x87CEEB);
    /// Cameras draw in increasing depth; default 0.
    float depth = 0;
    /// Narrowest width-to-height ratio whose whole width stays in view (16/9 for a landscape scene);
    /// 0 (the default) keeps the view height at orthographicSize on every screen.
    float minAspect = 0;

    static void Reflect(TypeBuilder<Camera>& b);
    ~Camera() override;

    /// The active camera tagged "MainCamera", else the first active camera; nullptr when none. Only
    /// the live cameras are looked at (they list themselves when enabled), not every object: when two
    /// would do, the first in scene order wins.
    static Camera* Main();
    /// As Main, in the given world.
    static Camera* MainOf(const World& world);
    /// Screen pixels (origin bottom-left) to a world point on the z = 0 plane.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    /// World point to screen pixels (origin bottom-left).
    Vec2 WorldToScreenPoint(Vec3 world) const;
    /// World units per screen pixel.
    float UnitsPerPixel() const;
    /// Screen pixels per world unit (100 at 1920 x 1080 with the default size).
    float PixelsPerUnit() const { return 1.0f / UnitsPerPixel(); }
    /// Half the view width in world units.
    float HalfWidth() const;
    /// Half the view height in world units as drawn on the current screen: orthographicSize, grown
    /// on a screen narrower than minAspect.
    float ViewSize() const;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    bool m_listed = false;
};

} // namespace eng

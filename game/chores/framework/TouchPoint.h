#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {
class Collider2D;
class InputSystem;
class World;
} // namespace eng

/// The primary pointer as the chore pieces read it: its screen position, its point on the main
/// camera's z = 0 plane, and what lies under it. Every function works on the current world.
class TouchPoint {
public:
    static eng::InputSystem& Input();
    /// Screen pixels, origin bottom-left.
    static eng::Vec2 Screen();
    /// A screen point on the main camera's z = 0 plane; the screen point itself when there is no camera.
    static eng::Vec3 ToWorld(eng::Vec2 screen);
    /// The pointer's world point.
    static eng::Vec3 World() { return ToWorld(Screen()); }
    /// The camera ray through the pointer, cast in x and y: with an orthographic camera this is the
    /// collider under the pointer (on the layers of mask), or nullptr.
    static eng::Collider2D* ColliderUnder(uint32_t mask, float distance);
    /// The pointer went down / is held / went up in this frame.
    static bool Down();
    static bool Held();
    static bool Up();
};

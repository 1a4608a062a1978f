#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Collider2D;
class Rigidbody2D;

/// The result of a ray or circle cast. Reads as false when nothing was hit.
struct RaycastHit2D {
    Ref<Collider2D> collider; ///< what was hit; absent for no hit (or once the collider is destroyed)
    Vec2 point;               ///< world point of the hit (the cast's origin for a cast that starts inside)
    Vec2 normal;              ///< surface normal at the hit, unit length; (0, 0) for a point query
    Vec2 centroid;            ///< where the cast shape's centre was at the hit (the point for rays)
    float distance = 0;       ///< from the origin along the direction, world units
    float fraction = 0;       ///< distance / the cast's length (0 when the cast starts inside)

    /// True when something was hit.
    explicit operator bool() const { return static_cast<bool>(collider); }
    /// The hit collider's body, or nullptr.
    Rigidbody2D* Rigidbody() const;
};

} // namespace eng

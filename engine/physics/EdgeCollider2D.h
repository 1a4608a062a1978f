#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

/// An open polyline of two-sided segments (ground lines, walls). It has no area: it blocks and meets
/// other colliders but never contains a point.
class EdgeCollider2D : public Collider2D {
    ENG_COMPONENT(EdgeCollider2D)
    /// The line's points in the object's local units; default (-0.5, 0) to (0.5, 0).
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
    /// Thickness added around the line, object local units; default 0.
    float edgeRadius = 0;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<EdgeCollider2D>& b);
    /// Internal: see Collider2D::BuildShapes.
    void BuildShapes(ShapeList& out) const override;
};

} // namespace eng

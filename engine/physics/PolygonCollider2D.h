#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

/// A polygon from an outline of points (a simple polygon, convex or not, either winding). Box2D takes
/// convex pieces of at most 8 vertices, so the outline is split into such pieces when it needs to be.
class PolygonCollider2D : public Collider2D {
    ENG_COMPONENT(PolygonCollider2D)
    /// Outline in the object's local units, not closed (the last point joins the first); default a
    /// 1 x 1 square around the origin.
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<PolygonCollider2D>& b);
    /// Internal: see Collider2D::BuildShapes.
    void BuildShapes(ShapeList& out) const override;

private:
    // The pieces of the outline last split, so the work is done once per change of points.
    mutable std::vector<Vec2> m_splitFrom;
    mutable std::vector<std::vector<Vec2>> m_pieces;
    mutable bool m_warned = false;
};

} // namespace eng

/*
 * Turns the outline into convex polygons for the shape list. The split is cached against a copy of
 * the points, so a rebuild with an unchanged outline only applies the offset again.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PolygonDecomposer.h"
#include "engine/physics/ShapeList.h"

namespace eng {

ENG_REGISTER_DERIVED(PolygonCollider2D, Collider2D);

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& b) { b.Field("points", &PolygonCollider2D::points); }

void PolygonCollider2D::BuildShapes(ShapeList& out) const {
    // The second test covers a first call with no points: both lists are then empty and compare
    // equal, yet the warning must still come.
    if (points != m_splitFrom || (m_pieces.empty() && m_splitFrom.empty())) {
        m_splitFrom = points;
        m_pieces = PolygonDecomposer::Decompose(points);
        if (m_pieces.empty() && !m_warned) {
            m_warned = true;
            Log::Warning("PolygonCollider2D on " + GetObject().Path() + " needs at least three points around an area");
        }
    }
    std::vector<Vec2> moved;
    for (const auto& piece : m_pieces) {
        moved.assign(piece.begin(), piece.end());
        for (Vec2& v : moved) v += offset;
        out.AddPolygon(moved);
    }
}

} // namespace eng

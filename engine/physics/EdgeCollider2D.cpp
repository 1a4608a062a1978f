/*
 * Turns the polyline into one segment per neighbouring point pair: three points give two segments,
 * and fewer than two points give none.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeList.h"

namespace eng {

ENG_REGISTER_DERIVED(EdgeCollider2D, Collider2D);

void EdgeCollider2D::Reflect(TypeBuilder<EdgeCollider2D>& b) {
    b.Field("points", &EdgeCollider2D::points).Field("edgeRadius", &EdgeCollider2D::edgeRadius);
}

void EdgeCollider2D::BuildShapes(ShapeList& out) const {
    for (size_t i = 1; i < points.size(); ++i) out.AddEdge(points[i - 1] + offset, points[i] + offset, std::fabs(edgeRadius));
}

} // namespace eng

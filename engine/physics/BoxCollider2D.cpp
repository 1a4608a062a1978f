/*
 * Turns a box's size and offset into one four-cornered polygon for the shape list.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeList.h"

namespace eng {

ENG_REGISTER_DERIVED(BoxCollider2D, Collider2D);

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& b) { b.Field("size", &BoxCollider2D::size); }

void BoxCollider2D::BuildShapes(ShapeList& out) const {
    // A negative size acts like a positive one, keeping the corner order: (-2, 1) gives half
    // extents 1 and 0.5.
    const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    const Vec2 c = offset;
    const Vec2 corners[4] = {{c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}};
    out.AddPolygon(corners);
}

} // namespace eng

/*
 * Builds a capsule from a rectangle and two end circles, or from a single circle when no straight
 * part remains.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeList.h"

namespace eng {

ENG_REGISTER_DERIVED(CapsuleCollider2D, Collider2D);

void CapsuleCollider2D::Reflect(TypeBuilder<CapsuleCollider2D>& b) {
    b.Field("size", &CapsuleCollider2D::size).Field("direction", &CapsuleCollider2D::direction);
}

void CapsuleCollider2D::BuildShapes(ShapeList& out) const {
    const bool vertical = direction == CapsuleDirection2D::Vertical;
    const float across = std::fabs(vertical ? size.x : size.y);
    const float along = std::fabs(vertical ? size.y : size.x);
    const float r = across * 0.5f;
    // Vertical (0.5, 1) gives r = 0.25 and half = 0.25. Vertical (2, 1) gives r = 1 and half = 0,
    // so one circle of radius 1.
    const float half = std::max(0.0f, along * 0.5f - r); // half length of the straight part
    if (half <= 1e-6f) {
        out.AddCircle(offset, std::max(r, along * 0.5f));
        return;
    }
    const Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    const Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
    // The end circles' centres; the rectangle spans only the stretch between them.
    const Vec2 a = offset - axis * half, b = offset + axis * half;
    const Vec2 box[4] = {a - side * r, a + side * r, b + side * r, b - side * r};
    out.AddPolygon(box);
    out.AddCircle(a, r);
    out.AddCircle(b, r);
}

} // namespace eng

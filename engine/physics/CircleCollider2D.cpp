/*
 * Adds one circle at the collider's offset to the shape list; a negative radius such as -2 counts
 * as 2.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeList.h"

namespace eng {

ENG_REGISTER_DERIVED(CircleCollider2D, Collider2D);

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& b) { b.Field("radius", &CircleCollider2D::radius); }

void CircleCollider2D::BuildShapes(ShapeList& out) const { out.AddCircle(offset, std::fabs(radius)); }

} // namespace eng

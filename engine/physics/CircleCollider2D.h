#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

/// A circle around the collider's offset. Under a non-uniform scale the radius follows the larger of
/// the x and y scales.
class CircleCollider2D : public Collider2D {
    ENG_COMPONENT(CircleCollider2D)
    /// Radius in the object's local units; default 0.5.
    float radius = 0.5f;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<CircleCollider2D>& b);
    /// Internal: see Collider2D::BuildShapes.
    void BuildShapes(ShapeList& out) const override;
};

} // namespace eng

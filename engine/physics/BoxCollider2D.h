#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

/// A rectangle centred on the collider's offset, aligned with its object.
class BoxCollider2D : public Collider2D {
    ENG_COMPONENT(BoxCollider2D)
    /// Width and height in the object's local units (the object's scale applies); default (1, 1).
    Vec2 size{1, 1};

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<BoxCollider2D>& b);
    /// Internal: see Collider2D::BuildShapes.
    void BuildShapes(ShapeList& out) const override;
};

} // namespace eng

#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

/// Which way a capsule's long side runs.
enum class CapsuleDirection2D { Vertical, Horizontal };

} // namespace eng

ENG_ENUM_NAMES(eng::CapsuleDirection2D, "Vertical", "Horizontal")

namespace eng {

/// A rectangle with round ends (a stadium) fitted into size: the ends are half circles across the
/// short side. When the long side is not longer than the short one it is a circle.
class CapsuleCollider2D : public Collider2D {
    ENG_COMPONENT(CapsuleCollider2D)
    /// Width and height of the box the capsule fills, object local units; default (0.5, 1).
    Vec2 size{0.5f, 1};
    /// Vertical (round ends at top and bottom, the default) or Horizontal.
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<CapsuleCollider2D>& b);
    /// Internal: see Collider2D::BuildShapes.
    void BuildShapes(ShapeList& out) const override;
};

} // namespace eng

#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

struct ColliderState;
class ShapeList;
class Rigidbody2D;

/// An axis-aligned box in world units.
struct Bounds2D {
    Vec2 min; ///< lower-left corner
    Vec2 max; ///< upper-right corner
    /// The middle of the box.
    Vec2 Center() const { return (min + max) * 0.5f; }
    /// Width and height.
    Vec2 Size() const { return max - min; }
    /// Half the size.
    Vec2 Extents() const { return (max - min) * 0.5f; }
    /// True when p lies in the box or on its edge.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Base of the 2D colliders. A collider joins the nearest active Rigidbody2D on its object or its
/// parents; without one it is static. Adding or removing a body, and re-parenting the collider's own
/// object, move it to the right body at the next step or query. Its geometry follows its object: position, rotation and the
/// object's lossy scale. The layer of its object and the project's collision matrix decide what it
/// meets; a trigger reports overlaps (OnTriggerEnter2D / OnTriggerExit2D) instead of colliding.
///
/// Contact events reach every component of the collider's object (and of the body's object, when the
/// body sits on a parent), disabled components included, as long as that object is active. A pair
/// meets only when at least one side has a dynamic or kinematic body: static against static meets
/// nothing. Disabling the collider, deactivating or destroying its object sends OnTriggerExit2D at
/// once to whatever it was overlapping.
///
/// Fields may be changed at any time; they take effect at the next physics step or query.
class Collider2D : public Component {
    ENG_COMPONENT(Collider2D)
    /// Owns the collider's Box2D record.
    Collider2D();
    /// Leaves the physics world if it is still in it.
    ~Collider2D() override;

    /// Reports overlaps instead of colliding; default false.
    bool isTrigger = false;
    /// Shift of the shape in the object's local space (before scale), world units; default (0, 0).
    Vec2 offset{0, 0};
    /// Density in kg per square unit, used by bodies with useAutoMass; default 1.
    float density = 1;
    /// Coulomb friction (mixed as the square root of the product); default 0.4.
    float friction = 0.4f;
    /// Restitution 0..1 (the larger of the two wins); default 0.
    float bounciness = 0;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<Collider2D>& b);

    /// The body this collider has joined, or nullptr when it is static. Valid until the end of the
    /// frame; keep a Ref to hold on to it.
    Rigidbody2D* AttachedRigidbody() const;
    /// The world-space box around the collider's shapes; an empty box at the object's position when
    /// the collider has no shape in the physics world (inactive or disabled).
    Bounds2D Bounds() const;
    /// True when the world point lies inside one of the collider's shapes (segments never contain one).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// True while this collider touches or overlaps other (as reported by the last physics step).
    bool IsTouching(const Collider2D& other) const;

    /// Internal: appends the collider's shapes in its object's local space, offset applied and scale
    /// not. Called by the physics scene whenever it looks for changes.
    virtual void BuildShapes(ShapeList& out) const = 0;
    /// Internal to the physics module.
    ColliderState& State() const { return *m_state; }

protected:
    /// Joins and leaves the physics world with the component (engine hooks; cannot be skipped).
    void EngineEnable() override;
    void EngineDisable() override;

private:
    std::unique_ptr<ColliderState> m_state;
};

} // namespace eng

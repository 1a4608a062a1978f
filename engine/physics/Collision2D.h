#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider2D;
class Rigidbody2D;
class Object;

/// One point of a contact manifold.
struct ContactPoint2D {
    Vec2 point;           ///< world point, world units
    Vec2 normal;          ///< unit vector pointing from `collider` (the other) towards `otherCollider`
    float separation = 0; ///< distance between the shapes at the point; negative when they overlap
};

/// What OnCollisionEnter2D receives: the pair as seen from the receiving object. The pointers are valid
/// during the callback (and until the end of the frame); keep a Ref to hold on to one.
struct Collision2D {
    Collider2D* collider = nullptr;        ///< the other object's collider
    Collider2D* otherCollider = nullptr;   ///< the receiving object's collider
    Rigidbody2D* rigidbody = nullptr;      ///< the body of `collider`, or nullptr when it is static
    Rigidbody2D* otherRigidbody = nullptr; ///< the body of `otherCollider`, or nullptr
    /// Velocity of the other body minus velocity of the receiving body when they first touched, m/s.
    Vec2 relativeVelocity;
    /// The touching points (one or two) when the pair began to touch.
    std::vector<ContactPoint2D> contacts;

    /// The other collider's object.
    Object& GetObject() const;
    /// The other object's tag.
    const std::string& Tag() const;
    /// The other object's name.
    const std::string& Name() const;
};

} // namespace eng

#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

struct BodyState;

/// How a body moves.
enum class BodyType {
    Dynamic,   ///< moved by gravity, forces and contacts
    Kinematic, ///< moved only by its velocity, MovePosition or its transform; pushes dynamic bodies
    Static,    ///< does not move by itself; meets dynamic bodies only
};

/// How AddForce, AddForceAtPosition and AddTorque read their argument.
enum class ForceMode2D {
    Force,   ///< newtons (torque in newton-metres), acting during the next physics step only
    Impulse, ///< newton-seconds, changing the velocity at once
};

} // namespace eng

ENG_ENUM_NAMES(eng::BodyType, "Dynamic", "Kinematic", "Static")
ENG_ENUM_NAMES(eng::ForceMode2D, "Force", "Impulse")

namespace eng {

/// A Box2D body for its object. Colliders on the object and on its children (down to the next
/// Rigidbody2D) become the body's fixtures. The body follows its object when code moves the transform
/// (the body is teleported before the next step) and a moving body writes its world position (x, y)
/// and z rotation back to the object after every step. The fields below may be changed at any time;
/// they take effect at the next physics step or query.
///
/// Without an active world body (the object inactive, or before the physics system made it) the
/// velocity reads as zero and forces are dropped.
class Rigidbody2D : public Component {
    ENG_COMPONENT(Rigidbody2D)
    /// Owns the body's Box2D record.
    Rigidbody2D();
    /// Leaves the physics world if it is still in it.
    ~Rigidbody2D() override;

    /// Dynamic, Kinematic or Static; default Dynamic.
    BodyType bodyType = BodyType::Dynamic;
    /// Multiplies the world gravity for this body; default 1.
    float gravityScale = 1;
    /// Mass in kilograms used when useAutoMass is off; default 1. The inertia keeps the shape of the
    /// colliders' mass distribution.
    float mass = 1;
    /// Take the mass from the colliders' areas times their densities instead of `mass`; default false.
    bool useAutoMass = false;
    /// Linear velocity damping, 1/s; default 0.
    float linearDamping = 0;
    /// Angular velocity damping, 1/s; default 0.05.
    float angularDamping = 0.05f;
    /// Freezes the rotation; default false.
    bool fixedRotation = false;
    /// Off takes the body (and its colliders) out of the simulation without losing its state; default on.
    bool simulated = true;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<Rigidbody2D>& b);

    /// bodyType == Kinematic.
    bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
    /// Kinematic when true, Dynamic when false.
    void SetKinematic(bool kinematic) { bodyType = kinematic ? BodyType::Kinematic : BodyType::Dynamic; }

    /// Linear velocity of the body origin, world units per second.
    Vec2 Velocity() const;
    /// Sets the linear velocity (ignored by static bodies).
    void SetVelocity(Vec2 velocity);
    /// Angular velocity, degrees per second, counter-clockwise positive.
    float AngularVelocity() const;
    /// Sets the angular velocity, degrees per second.
    void SetAngularVelocity(float degreesPerSecond);
    /// World position of the body (the object's x, y), world units.
    Vec2 Position() const;
    /// World rotation of the body about z, degrees.
    float Rotation() const;
    /// The body's current mass in kilograms (0 for static and kinematic bodies).
    float Mass() const;
    /// World position of the centre of mass.
    Vec2 WorldCenterOfMass() const;

    /// Pushes at the centre of mass: a force for the next step, or an impulse now.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Pushes at a world point (also turns the body).
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    /// Turns: a torque in N*m for the next step, or an angular impulse in N*m*s now.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Moves the body to a world position over the next step (kinematic bodies sweep and push what is in
    /// the way; a static body jumps). Gravity does not act on a dynamic body during that step; the
    /// velocity it had is restored afterwards.
    void MovePosition(Vec2 worldPosition);
    /// Turns the body to a world rotation (degrees) over the next step, as MovePosition.
    void MoveRotation(float degrees);

    /// Puts the body to sleep until something touches or wakes it.
    void Sleep();
    /// Wakes the body.
    void WakeUp();
    /// True while Box2D lets the body sleep (it rests and nothing touches it).
    bool IsSleeping() const;
    /// Not sleeping.
    bool IsAwake() const { return !IsSleeping(); }

    /// Internal to the physics module.
    BodyState& State() const { return *m_state; }

protected:
    /// Joins and leaves the physics world with the component (engine hooks; cannot be skipped).
    void EngineEnable() override;
    void EngineDisable() override;

private:
    std::unique_ptr<BodyState> m_state;
};

} // namespace eng

#pragma once
#include "engine/physics/Joint2D.h"

namespace eng {

/// Angle limits of a hinge, degrees, relative to the pose the joint was made in.
struct JointAngleLimits2D {
    float min = 0; ///< degrees
    float max = 0; ///< degrees
    /// Declares the scene-file fields.
    static void Reflect(FieldList<JointAngleLimits2D>& l);
};

/// A hinge motor.
struct JointMotor2D {
    float motorSpeed = 0;         ///< target speed, degrees per second
    float maxMotorTorque = 10000; ///< the most torque it may use, N*m
    /// Declares the scene-file fields.
    static void Reflect(FieldList<JointMotor2D>& l);
};

/// Lets the body turn about the anchor (a seesaw on its pivot, a wheel). Angles are those of this
/// object's body relative to the connected body (or the world), counter-clockwise positive, measured
/// from the pose in which the joint was made.
class HingeJoint2D : public Joint2D {
    ENG_COMPONENT(HingeJoint2D)
    /// A hinge works out its connected anchor by default.
    HingeJoint2D() { autoConfigureConnectedAnchor = true; }

    /// Keep the angle within limits; default false.
    bool useLimits = false;
    /// The allowed angles, degrees; default 0 to 0.
    JointAngleLimits2D limits;
    /// Drive the hinge with the motor; default false.
    bool useMotor = false;
    /// Target speed and torque of the motor.
    JointMotor2D motor;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<HingeJoint2D>& b);

    /// The current angle in degrees (0 before the joint exists).
    float JointAngle() const;
    /// The current angular speed in degrees per second.
    float JointSpeed() const;
};

} // namespace eng

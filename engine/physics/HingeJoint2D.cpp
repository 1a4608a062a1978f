/*
 * Binds the hinge's limits and motor to scene-file names and reads the live angle and speed back
 * from the Box2D joint.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/physics/PhysicsScene.h"

namespace eng {

ENG_REGISTER_DERIVED(HingeJoint2D, Joint2D);

void JointAngleLimits2D::Reflect(FieldList<JointAngleLimits2D>& l) {
    l.Field("min", &JointAngleLimits2D::min).Field("max", &JointAngleLimits2D::max);
}

void JointMotor2D::Reflect(FieldList<JointMotor2D>& l) {
    l.Field("motorSpeed", &JointMotor2D::motorSpeed).Field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
}

void HingeJoint2D::Reflect(TypeBuilder<HingeJoint2D>& b) {
    b.Field("useLimits", &HingeJoint2D::useLimits)
        .Field("limits", &HingeJoint2D::limits)
        .Field("useMotor", &HingeJoint2D::useMotor)
        .Field("motor", &HingeJoint2D::motor);
}

float HingeJoint2D::JointAngle() const {
    // The cast is unchecked, so this state must hold a revolute joint or null. Box2D works in
    // radians: a quarter turn, pi / 2, comes back as 90.
    auto* j = static_cast<b2RevoluteJoint*>(State().joint);
    return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float HingeJoint2D::JointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(State().joint);
    return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

} // namespace eng

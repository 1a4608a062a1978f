/*
 * Ties a joint component's life to the physics scene and binds the fields shared by the concrete
 * joints. Enabling hands the joint's state to the scene; disabling or destruction takes it out
 * again.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

ENG_REGISTER(Joint2D);

Joint2D::Joint2D() : m_state(std::make_unique<JointState>()) { m_state->owner = this; }

Joint2D::~Joint2D() {
    // The slot test skips joints that already left the scene, and the system is looked up only for
    // those still in it.
    if (m_state->slot != kNoSlot)
        if (PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>(); sys && sys->HasScene()) sys->Scene().RemoveJoint(*m_state);
}

void Joint2D::Reflect(TypeBuilder<Joint2D>& b) {
    b.Field("connectedBody", &Joint2D::connectedBody)
        .Field("anchor", &Joint2D::anchor)
        .Field("connectedAnchor", &Joint2D::connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor)
        .Field("enableCollision", &Joint2D::enableCollision);
}

void Joint2D::EngineEnable() { PhysicsSystem::Of(GetWorld()).Scene().AddJoint(*m_state); }

void Joint2D::EngineDisable() {
    if (PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>(); sys && sys->HasScene()) sys->Scene().RemoveJoint(*m_state);
}

} // namespace eng

/*
 * Connects the component to its Box2D body through a BodyState record that it owns. Enabling adds
 * the record to the physics scene and disabling removes it; in between, the accessors look the
 * body up on each call and keep no pointer to it. Without a body, velocities and mass read as
 * zero, while position and rotation fall back to the transform. Angles are degrees on this side
 * and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

ENG_REGISTER(Rigidbody2D);

namespace {

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }

// The body of rb when it is in the physics world (made now if it was not yet), else nullptr.
b2Body* BodyOf(const Rigidbody2D& rb) {
    if (rb.State().slot == kNoSlot) return nullptr;
    // HasScene is asked first because Scene would make the scene, which a mere query should not
    // do.
    PhysicsSystem* sys = rb.GetWorld().FindSys<PhysicsSystem>();
    return sys && sys->HasScene() ? sys->Scene().BodyOf(rb.State()) : nullptr;
}

} // namespace

Rigidbody2D::Rigidbody2D() : m_state(std::make_unique<BodyState>()) { m_state->owner = this; }

Rigidbody2D::~Rigidbody2D() {
    // The destructor body runs before m_state is freed, so RemoveBody still receives a live
    // record.
    if (m_state->slot != kNoSlot)
        if (PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>(); sys && sys->HasScene()) sys->Scene().RemoveBody(*m_state);
}

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& b) {
    b.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("mass", &Rigidbody2D::mass)
        .Field("useAutoMass", &Rigidbody2D::useAutoMass)
        .Field("linearDamping", &Rigidbody2D::linearDamping)
        .Field("angularDamping", &Rigidbody2D::angularDamping)
        .Field("fixedRotation", &Rigidbody2D::fixedRotation)
        .Field("simulated", &Rigidbody2D::simulated);
    b.Op("Sleep", &Rigidbody2D::Sleep).Op("WakeUp", &Rigidbody2D::WakeUp).Op("SetKinematic", &Rigidbody2D::SetKinematic);
}

// Scene makes the physics scene if there is none yet, so enabling a body can be what brings it
// into being.
void Rigidbody2D::EngineEnable() { PhysicsSystem::Of(GetWorld()).Scene().AddBody(*m_state); }

void Rigidbody2D::EngineDisable() {
    if (PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>(); sys && sys->HasScene()) sys->Scene().RemoveBody(*m_state);
}

Vec2 Rigidbody2D::Velocity() const {
    b2Body* b = BodyOf(*this);
    return b ? Vec2{b->GetLinearVelocity().x, b->GetLinearVelocity().y} : Vec2{};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (b2Body* b = BodyOf(*this)) b->SetLinearVelocity(B(v));
}

float Rigidbody2D::AngularVelocity() const {
    b2Body* b = BodyOf(*this);
    return b ? b->GetAngularVelocity() * kRad2Deg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (b2Body* b = BodyOf(*this)) b->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 Rigidbody2D::Position() const {
    if (b2Body* b = BodyOf(*this)) return {b->GetPosition().x, b->GetPosition().y};
    return GetTransform().Position().XY();
}

float Rigidbody2D::Rotation() const {
    // Box2D does not wrap its angle, so the result can lie outside 0 to 360 degrees.
    if (b2Body* b = BodyOf(*this)) return b->GetAngle() * kRad2Deg;
    return GetTransform().RotationZ();
}

float Rigidbody2D::Mass() const {
    b2Body* b = BodyOf(*this);
    return b ? b->GetMass() : 0.0f;
}

Vec2 Rigidbody2D::WorldCenterOfMass() const {
    if (b2Body* b = BodyOf(*this)) return {b->GetWorldCenter().x, b->GetWorldCenter().y};
    return GetTransform().Position().XY();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = BodyOf(*this);
    if (!b) return;
    // Passing true wakes a sleeping body; with false Box2D would ignore the push on it. Box2D also
    // ignores pushes on bodies that are not dynamic.
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulseToCenter(B(force), true);
    else b->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    b2Body* b = BodyOf(*this);
    if (!b) return;
    // The lever arm from the centre of mass adds the turn: an upward push of 3 at a point 2 units
    // to its right gives a torque of 2 * 3 = 6.
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulse(B(force), B(worldPoint), true);
    else b->ApplyForce(B(force), B(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = BodyOf(*this);
    if (!b) return;
    if (mode == ForceMode2D::Impulse) b->ApplyAngularImpulse(torque, true);
    else b->ApplyTorque(torque, true);
}

// Only records a target, so it works without a body, and a second call before the target is used
// replaces the first.
void Rigidbody2D::MovePosition(Vec2 worldPosition) {
    m_state->hasMoveTarget = true;
    m_state->moveTarget = B(worldPosition);
}

void Rigidbody2D::MoveRotation(float degrees) {
    m_state->hasMoveRotation = true;
    m_state->moveRotation = degrees * kDeg2Rad;
}

void Rigidbody2D::Sleep() {
    // Box2D clears the velocities and pending forces of a body put to sleep, so waking it later
    // does not resume its motion.
    if (b2Body* b = BodyOf(*this)) b->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (b2Body* b = BodyOf(*this)) b->SetAwake(true);
}

bool Rigidbody2D::IsSleeping() const {
    b2Body* b = BodyOf(*this);
    // Without a body this is false, so IsAwake then reports true.
    return b ? !b->IsAwake() : false;
}

} // namespace eng

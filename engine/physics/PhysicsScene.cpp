/*
 * Keeps a Box2D world in step with the registered bodies, colliders and joints. The state objects
 * record what was last handed to Box2D; a sync compares them with the components and creates,
 * changes or rebuilds what differs, taking bodies first, then colliders, masses and joints. Step
 * syncs, turns pending moves into velocities, steps Box2D, runs destruction put off while the
 * world was locked, writes poses back to the transforms and delivers contact events last. Fixtures
 * and joints point back to their state through Box2D user data; a zero there means the state has
 * let go of them.
 */
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <box2d/b2_distance.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonDecomposer.h"

namespace eng {
namespace {

// Teleport ignores moves up to this size, in world units for the position and in radians for the
// angle.
constexpr float kPoseEpsilon = 1e-5f;
constexpr float kMapEpsilon = 1e-4f;

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
b2Vec2 B(Vec3 v) { return {v.x, v.y}; }

b2BodyType ToB2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

// Gives nullptr for a fixture whose user data was zeroed while it waits for destruction, so
// callers must check the result.
ColliderState* StateOf(b2Fixture* f) { return reinterpret_cast<ColliderState*>(f->GetUserData().pointer); }

// A bitwise comparison, so even 0 against -0 counts as a change. That costs little, since Teleport
// drops a move that leaves the pose as it was.
bool SameMatrix(const Affine& a, const Affine& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

bool Flat(Vec3 euler) { return std::fabs(DeltaAngle(0, euler.x)) < 1e-3f && std::fabs(DeltaAngle(0, euler.y)) < 1e-3f; }

struct Pose {
    b2Vec2 position;
    float degrees;
};

// The 2D pose Box2D gives an object: its world x, y and the direction of its x axis.
Pose PoseOf(const Transform& t) {
    Vec3 p = t.Position();
    Vec3 e = t.Euler();
    // Only for an untilted object is the z Euler angle the direction of its x axis. Otherwise the
    // angle comes from the right vector: one turned half way round y has its right at (-1, 0) and
    // gets 180 degrees.
    if (Flat(e)) return {{p.x, p.y}, e.z};
    Vec3 r = t.Right();
    return {{p.x, p.y}, std::atan2(r.y, r.x) * kRad2Deg};
}

// Collider-local to body space: the body's inverse pose times the object's world matrix (x, y part).
void ComputeMap(const Affine& m, const b2Transform& xf, float out[6]) {
    // The rotation is undone by its transpose. With a body at (2, 0) turned by 90 degrees (c = 0,
    // s = 1) and an object at (2, 3), dx = 0 and dy = 3 give the offset (3, 0) in out[4] and
    // out[5]. Scale and mirroring stay in out[0] to out[3], because a Box2D transform cannot hold
    // them.
    const float c = xf.q.c, s = xf.q.s;
    const float dx = m.m[0][3] - xf.p.x, dy = m.m[1][3] - xf.p.y;
    out[0] = c * m.m[0][0] + s * m.m[1][0];
    out[1] = c * m.m[0][1] + s * m.m[1][1];
    out[2] = -s * m.m[0][0] + c * m.m[1][0];
    out[3] = -s * m.m[0][1] + c * m.m[1][1];
    out[4] = c * dx + s * dy;
    out[5] = -s * dx + c * dy;
}

b2Vec2 Apply(const float map[6], Vec2 v) { return {map[0] * v.x + map[1] * v.y + map[4], map[2] * v.x + map[3] * v.y + map[5]}; }

float RadiusScale(const float map[6]) {
    return std::max(std::sqrt(map[0] * map[0] + map[2] * map[2]), std::sqrt(map[1] * map[1] + map[3] * map[3]));
}

// The tolerance grows with values above 1: 0.2 may differ by 0.0001 and 50 by 0.005. The map of a
// collider on a moving body is recomputed at each sync and picks up rounding noise, and an exact
// comparison would rebuild its fixtures for that.
bool NearlyEqual(const float a[6], const float b[6]) {
    for (int i = 0; i < 6; ++i)
        if (std::fabs(a[i] - b[i]) > kMapEpsilon * std::max(1.0f, std::fabs(b[i]))) return false;
    return true;
}

// A Box2D polygon from up to 8 points, refusing shapes Box2D would reject (it would silently make a
// 1 x 1 box instead, or assert).
// Box2D asserts on infinite or absurd geometry; scene data may hold either (a size of 1e39, a parent
// scaled by 1e38). Coordinates and sizes beyond this many world units are refused.
constexpr float kMaxCoordinate = 1e6f;
bool Sane(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool Sane(b2Vec2 v) { return Sane(v.x) && Sane(v.y); }

bool MakePolygon(const std::vector<b2Vec2>& pts, b2PolygonShape& out) {
    // Wider than the half slop within which b2PolygonShape::Set welds points itself, so Set should
    // find nothing more to merge and the vertex count checked below still holds there.
    constexpr float kWeld = 0.8f * b2_linearSlop;
    std::vector<Vec2> welded;
    for (b2Vec2 p : pts) {
        Vec2 v{p.x, p.y};
        bool unique = true;
        for (Vec2 w : welded)
            if (Vec2::Distance(v, w) < kWeld) unique = false;
        if (unique) welded.push_back(v);
    }
    if (welded.size() < 3) return false;
    std::vector<Vec2> hull = PolygonDecomposer::ConvexHull(welded);
    // Must come before the copy into the fixed array v. The signed area refuses slivers and also a
    // clockwise outline, whose area is negative.
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || PolygonDecomposer::SignedArea(hull) < 1e-6f) return false;
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < hull.size(); ++i) v[i] = B(hull[i]);
    out.Set(v, static_cast<int32>(hull.size()));
    return true;
}

// The slot must stay equal to the item's index in the list; ListRemove relies on it to find the
// item without a search.
template <class T>
void ListAdd(std::vector<T*>& list, T& item) {
    item.slot = list.size();
    list.push_back(&item);
}

// Fills the gap with the last item: removing slot 1 of four moves the item in slot 3 to slot 1, so
// the lists keep no registration order. If the item is itself the last, its slot is written once
// more and then cleared, which is why kNoSlot is set at the end. An item that is not in this list
// is left alone.
template <class T>
void ListRemove(std::vector<T*>& list, T& item) {
    if (item.slot >= list.size() || list[item.slot] != &item) return;
    list[item.slot] = list.back();
    list[item.slot]->slot = item.slot;
    list.pop_back();
    item.slot = kNoSlot;
}

} // namespace

PhysicsScene::PhysicsScene(PhysicsSystem& system) : m_system(system) {}

// The states are not owned here, so they are marked as unregistered once Reset has dropped their
// Box2D pointers.
PhysicsScene::~PhysicsScene() {
    Reset();
    for (BodyState* b : m_bodies) b->slot = kNoSlot;
    for (ColliderState* c : m_colliders) c->slot = kNoSlot;
    for (JointState* j : m_joints) j->slot = kNoSlot;
}

// The world is made on first need, so a scene with nothing registered costs none. It keeps raw
// pointers to this scene as filter and destruction listener and to the tracker, so both must stay
// at their address for as long as the world exists.
b2World& PhysicsScene::EnsureWorld() {
    if (!m_world) {
        m_world = std::make_unique<b2World>(B(m_system.gravity));
        m_world->SetContactListener(&m_tracker);
        m_world->SetContactFilter(this);
        m_world->SetDestructionListener(this);
    }
    return *m_world;
}

// A default b2BodyDef gives a static body at the origin without rotation, so its local points
// equal world points. Joints with no usable connected body are tied to it.
b2Body* PhysicsScene::Ground() {
    if (!m_ground) {
        b2BodyDef def;
        m_ground = EnsureWorld().CreateBody(&def);
    }
    return m_ground;
}

// Throws the Box2D world away but keeps the registrations, so the next sync builds everything
// anew. The raw pointers in the states are cleared because the objects they point to go with the
// world.
void PhysicsScene::Reset() {
    m_tracker.Clear();
    // The queued operations hold pointers into the old world, whose own destruction frees those
    // objects; run later, they would touch freed memory.
    m_deferred.clear();
    for (BodyState* b : m_bodies) {
        // Motion is saved only from an existing body, so a second Reset before the next sync does
        // not overwrite what the first one kept. SyncBody hands it to the new body.
        if (b->body) {
            b->hasKeptMotion = true;
            b->keptVelocity = b->body->GetLinearVelocity();
            b->keptAngularVelocity = b->body->GetAngularVelocity();
            b->keptAwake = b->body->IsAwake();
        }
        b->body = nullptr;
        b->massDirty = true;
        b->moving = false;
        // Colliders enter this list again when SyncCollider attaches them; without clearing it
        // they would be listed twice.
        b->colliders.clear();
    }
    for (ColliderState* c : m_colliders) {
        c->fixtures.clear();
        c->ownBody = nullptr;
        c->attached = nullptr;
        c->built = false;
        c->attachDirty = true;
    }
    for (JointState* j : m_joints) {
        j->joint = nullptr;
        j->builtOwn = j->builtOther = nullptr;
    }
    m_ground = nullptr;
    m_world.reset();
}

// ---------------------------------------------------------------- membership

void PhysicsScene::AddBody(BodyState& b) {
    // Registering only fills in the state; the b2Body is made by the next sync. A repeated call
    // does nothing.
    if (b.slot != kNoSlot) return;
    ListAdd(m_bodies, b);
    b.body = nullptr;
    b.hasKeptMotion = false;
    b.massDirty = true;
    // Colliders below this object may hang on a body higher up or on a static body of their own,
    // and have to look for their nearest body again.
    MarkAttachmentsBelow(b.owner->GetObject());
}

void PhysicsScene::RemoveBody(BodyState& b) {
    if (b.slot == kNoSlot) return;
    std::vector<ColliderState*> cols;
    // The swap empties the body's own list in one go, and the loop walks the local copy. Each
    // collider is marked so that the next sync finds it another body or gives it a static one.
    cols.swap(b.colliders);
    for (ColliderState* c : cols) {
        // DestroyFixtures has to run before the body goes, because it reaches the body through
        // each fixture.
        DestroyFixtures(*c);
        c->attached = nullptr;
        c->attachDirty = true;
    }
    if (b.body) DestroyBody(b.body);
    b.body = nullptr;
    b.hasMoveTarget = b.hasMoveRotation = b.moving = false;
    ListRemove(m_bodies, b);
}

void PhysicsScene::AddCollider(ColliderState& c) {
    if (c.slot != kNoSlot) return;
    ListAdd(m_colliders, c);
    // A collider that is registered again gets a new, higher id, which puts it on top of older
    // ones at the same z in query results.
    c.id = ++m_nextColliderId;
    c.attached = nullptr;
    c.attachDirty = true;
    c.built = false;
    // Lets SyncCollider notice that the object was given another parent.
    c.parentSeen = c.owner->GetObject().Parent();
}

void PhysicsScene::RemoveCollider(ColliderState& c) {
    if (c.slot == kNoSlot) return;
    DestroyFixtures(c);
    ListRemove(m_colliders, c);
    if (c.attached) std::erase(c.attached->colliders, &c);
    c.attached = nullptr;
    if (c.ownBody) DestroyBody(c.ownBody);
    c.ownBody = nullptr;
    // Last, because it runs game code: the partners of its triggers hear that it left.
    m_tracker.ColliderGone(c);
}

void PhysicsScene::AddJoint(JointState& j) {
    if (j.slot != kNoSlot) return;
    ListAdd(m_joints, j);
    j.joint = nullptr;
}

void PhysicsScene::RemoveJoint(JointState& j) {
    if (j.slot == kNoSlot) return;
    DestroyJoint(j);
    ListRemove(m_joints, j);
}

void PhysicsScene::MarkAttachmentsBelow(Object& root) {
    for (Collider2D* c : root.GetComponentsInChildren<Collider2D>(true))
        if (c->State().slot != kNoSlot) c->State().attachDirty = true;
}

BodyState* PhysicsScene::FindBody(Object& o) const {
    // Walks from the object towards the root and takes the nearest registered body. An
    // unregistered Rigidbody2D is passed over, so a collider below it can attach to a body farther
    // up.
    for (Object* p = &o; p; p = p->Parent())
        for (const auto& comp : p->Components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->State().slot != kNoSlot) return &rb->State();
    return nullptr;
}

// ---------------------------------------------------------------- Box2D object lifetimes

void PhysicsScene::DestroyFixtures(ColliderState& c) {
    if (!c.fixtures.empty()) {
        for (b2Fixture* f : c.fixtures) m_tracker.ForgetFixture(f);
        // Box2D forbids destroying fixtures while it steps, as when a callback asks for it. Zeroed
        // user data makes filters and queries skip the fixture until RunDeferred removes it.
        if (m_world && m_world->IsLocked()) {
            for (b2Fixture* f : c.fixtures) {
                f->GetUserData().pointer = 0;
                m_deferred.push_back([f] { f->GetBody()->DestroyFixture(f); });
            }
        } else {
            // Box2D ends the fixtures' contacts here (EndContact), which the tracker counts.
            for (b2Fixture* f : c.fixtures) f->GetBody()->DestroyFixture(f);
        }
        c.fixtures.clear();
        // The body's mass comes from its fixtures, so it has to be worked out again.
        if (c.attached) c.attached->massDirty = true;
    }
    c.built = false;
}

// Takes a collider off its shared body or its own static body before it changes over. The fixtures
// go first, while c.attached is still set, so that DestroyFixtures can mark the old body's mass as
// out of date.
void PhysicsScene::DetachCollider(ColliderState& c) {
    DestroyFixtures(c);
    if (c.attached) std::erase(c.attached->colliders, &c);
    c.attached = nullptr;
    if (c.ownBody) DestroyBody(c.ownBody);
    c.ownBody = nullptr;
}

// In a locked world the body lives on until RunDeferred, so its user data and that of its fixtures
// are zeroed to cut the links to the states. Callers drop their own pointer to the body.
void PhysicsScene::DestroyBody(b2Body* body) {
    if (!m_world) return;
    if (m_world->IsLocked()) {
        body->GetUserData().pointer = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
        m_deferred.push_back([this, body] { m_world->DestroyBody(body); });
        return;
    }
    m_world->DestroyBody(body);
}

void PhysicsScene::DestroyJoint(JointState& j) {
    if (j.joint && m_world) {
        b2Joint* joint = j.joint;
        // With the user data at zero, SayGoodbye leaves the JointState alone should a body take
        // this joint with it.
        joint->GetUserData().pointer = 0;
        if (m_world->IsLocked()) m_deferred.push_back([this, joint] { m_world->DestroyJoint(joint); });
        else m_world->DestroyJoint(joint);
    }
    j.joint = nullptr;
    j.builtOwn = j.builtOther = nullptr;
}

// Must run when Box2D is unlocked again. Operations run in the order they were queued, so the
// fixtures of a removed collider go before its own body, which would otherwise free them first.
// The swap keeps the list being walked apart from anything queued meanwhile.
void PhysicsScene::RunDeferred() {
    std::vector<std::function<void()>> ops;
    ops.swap(m_deferred);
    for (auto& op : ops) op();
}

void PhysicsScene::SayGoodbye(b2Joint* joint) {
    // A body went and took its joints with it.
    if (auto* j = reinterpret_cast<JointState*>(joint->GetUserData().pointer)) {
        // With no joint recorded, the next SyncJoint builds a new one if both ends exist by then.
        j->joint = nullptr;
        j->builtOwn = j->builtOther = nullptr;
    }
}

// Box2D calls this for fixtures that go along with a destroyed body, not for an explicit
// DestroyFixture. Clearing built makes the next SyncCollider rebuild the shapes.
void PhysicsScene::SayGoodbye(b2Fixture* fixture) {
    m_tracker.ForgetFixture(fixture);
    if (ColliderState* c = StateOf(fixture)) {
        std::erase(c->fixtures, fixture);
        c->built = false;
    }
}

void PhysicsScene::Teleport(b2Body* body, b2Vec2 pos, float degrees) {
    if (!Sane(pos) || !std::isfinite(degrees)) return; // refused as at creation: the body stays where it was
    const float a0 = body->GetAngle();
    // For a body at 370 degrees and a target of 20, the difference is 10 and the new angle 380.
    // Jumping to 20 would turn a hinge back by a full circle, since Box2D measures joint angles
    // from the unwrapped body angles.
    const float a = a0 + DeltaAngle(a0 * kRad2Deg, degrees) * kDeg2Rad; // keep the turn count (hinges)
    // Leaving tiny differences out keeps them from waking a sleeping body.
    if ((pos - body->GetPosition()).Length() <= kPoseEpsilon && std::fabs(a - a0) <= kPoseEpsilon) return;
    body->SetTransform(pos, a);
    if (body->GetType() == b2_staticBody) WakeAround(body);
    else body->SetAwake(true);
}

// Joins the bounding boxes of the body's fixtures at its current transform and wakes each
// non-static body found there. Call it after the move, since it looks only at the new place. Box2D
// answers from slightly enlarged boxes, so near neighbours may wake too.
void PhysicsScene::WakeAround(b2Body* body) {
    // A moved static body must wake sleeping bodies it now touches, or Box2D would not look at them.
    b2AABB box;
    bool any = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB fb;
        f->GetShape()->ComputeAABB(&fb, body->GetTransform(), 0);
        if (any) box.Combine(fb);
        else box = fb;
        any = true;
    }
    if (!any) return;
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    m_world->QueryAABB(&waker, box);
}

// ---------------------------------------------------------------- sync

void PhysicsScene::SyncAll() {
    if (m_bodies.empty() && m_colliders.empty() && m_joints.empty()) return;
    b2World& w = EnsureWorld();
    if (w.IsLocked()) return;
    // The order matters: colliders need their body's pose to place shapes, building shapes marks
    // masses as out of date, and joints need both bodies in place. Taking masses after all
    // colliders means one recalculation for a body with many shapes.
    for (size_t i = 0; i < m_bodies.size(); ++i) SyncBody(*m_bodies[i]);
    for (size_t i = 0; i < m_colliders.size(); ++i) SyncCollider(*m_colliders[i]);
    for (size_t i = 0; i < m_bodies.size(); ++i)
        if (m_bodies[i]->massDirty) ApplyMass(*m_bodies[i]);
    for (size_t i = 0; i < m_joints.size(); ++i) SyncJoint(*m_joints[i]);
}

void PhysicsScene::SyncOne(ColliderState& c) {
    if (c.slot == kNoSlot) return;
    if (EnsureWorld().IsLocked()) return;
    if (c.attached) SyncBody(*c.attached); // the body first, so the shape is placed against its pose
    SyncCollider(c);
    if (c.attached && c.attached->massDirty) ApplyMass(*c.attached);
}

// Hands out an up-to-date body, running a full sync if none exists yet and applying a pending mass
// otherwise. The result can still be nullptr: for an unregistered body, for one at a refused
// position, or when the world is locked and SyncAll does nothing.
b2Body* PhysicsScene::BodyOf(BodyState& b) {
    if (b.slot == kNoSlot) return nullptr;
    if (!b.body) SyncAll();
    else if (b.massDirty && !m_world->IsLocked()) ApplyMass(b);
    return b.body;
}

// Creates the b2Body on the first call and afterwards forwards only settings that differ from the
// copies in the state. The copies are of the component's values, so this never has to read
// settings back from Box2D.
void PhysicsScene::SyncBody(BodyState& b) {
    Rigidbody2D& rb = *b.owner;
    Transform& t = rb.GetTransform();
    if (!b.body) {
        Pose p = PoseOf(t);
        // Box2D asserts on such poses, so no body is made. The check is repeated at each sync and
        // the body appears once the object is back in range; only the warning is given once.
        if (!Sane(p.position) || !std::isfinite(p.degrees)) {
            if (!b.warnedRange) {
                b.warnedRange = true;
                Log::Warning("body on " + rb.GetObject().Path() + " stands at a position that is not finite or beyond " +
                             std::to_string(static_cast<int>(kMaxCoordinate)) + " units; it stays out of the physics world");
            }
            return;
        }
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position = p.position;
        def.angle = p.degrees * kDeg2Rad;
        def.gravityScale = rb.gravityScale;
        def.linearDamping = rb.linearDamping;
        def.angularDamping = rb.angularDamping;
        def.fixedRotation = rb.fixedRotation;
        def.enabled = rb.simulated;
        // Motion saved by Reset is used once, so a body made later does not start with old
        // velocities.
        if (b.hasKeptMotion) {
            def.linearVelocity = b.keptVelocity;
            def.angularVelocity = b.keptAngularVelocity;
            def.awake = b.keptAwake;
            b.hasKeptMotion = false;
        }
        def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
        b.body = EnsureWorld().CreateBody(&def);
        b.type = rb.bodyType;
        b.gravityScale = rb.gravityScale;
        b.linearDamping = rb.linearDamping;
        b.angularDamping = rb.angularDamping;
        b.fixedRotation = rb.fixedRotation;
        b.simulated = rb.simulated;
        b.mass = rb.mass;
        b.useAutoMass = rb.useAutoMass;
        b.massDirty = true;
        // The baseline for both directions: a different matrix later means that code moved the
        // object, and a pose other than the written one means that Box2D moved the body.
        b.seenMatrix = t.LocalToWorld();
        b.writtenPos = b.body->GetPosition();
        b.writtenAngle = b.body->GetAngle();
        return;
    }
    b2Body* body = b.body;
    if (rb.bodyType != b.type) {
        body->SetType(ToB2(rb.bodyType));
        b.type = rb.bodyType;
        // SetType makes Box2D compute the mass from the fixtures again, which would lose a mass
        // set by hand.
        b.massDirty = true;
        if (b.type != BodyType::Static) body->SetAwake(true);
    }
    if (rb.gravityScale != b.gravityScale) {
        body->SetGravityScale(rb.gravityScale);
        b.gravityScale = rb.gravityScale;
        // A sleeping body is not simulated and would not react to the new gravity scale.
        body->SetAwake(true);
    }
    if (rb.linearDamping != b.linearDamping) body->SetLinearDamping(b.linearDamping = rb.linearDamping);
    if (rb.angularDamping != b.angularDamping) body->SetAngularDamping(b.angularDamping = rb.angularDamping);
    if (rb.fixedRotation != b.fixedRotation) {
        body->SetFixedRotation(b.fixedRotation = rb.fixedRotation);
        // SetFixedRotation resets the mass data as well, so ApplyMass has to set the chosen mass
        // again.
        b.massDirty = true;
    }
    if (rb.simulated != b.simulated) body->SetEnabled(b.simulated = rb.simulated);
    if (rb.mass != b.mass || rb.useAutoMass != b.useAutoMass) {
        b.mass = rb.mass;
        b.useAutoMass = rb.useAutoMass;
        b.massDirty = true;
    }
    const Affine& m = t.LocalToWorld();
    if (!SameMatrix(m, b.seenMatrix)) {
        // Code moved the object since the body last wrote it: the body jumps there.
        Pose p = PoseOf(t);
        Teleport(body, p.position, p.degrees);
        b.seenMatrix = m;
        // Read from the body and not from p, because Teleport may have refused the pose or skipped
        // a tiny move.
        b.writtenPos = body->GetPosition();
        b.writtenAngle = body->GetAngle();
    }
}

// Finds the body the collider belongs to, makes sure it exists and stands in the right place, then
// compares freshly built shapes and settings with those in use. Fixtures are rebuilt only on a
// difference, since a rebuild ends their contacts.
void PhysicsScene::SyncCollider(ColliderState& c) {
    Collider2D& col = *c.owner;
    Object& o = col.GetObject();
    if (o.Parent() != c.parentSeen) {
        c.parentSeen = o.Parent();
        c.attachDirty = true;
    }
    if (c.attachDirty) {
        c.attachDirty = false;
        BodyState* want = FindBody(o);
        // The second half covers a collider with no body anywhere above it and no static body yet.
        // If the wanted body is the current one, the fixtures stay.
        if (want != c.attached || (!want && !c.ownBody)) {
            DetachCollider(c);
            c.attached = want;
            if (want) want->colliders.push_back(&c);
        }
    }
    b2Body* body = nullptr;
    if (c.attached) {
        if (!c.attached->body) SyncBody(*c.attached);
        body = c.attached->body;
    } else {
        Transform& t = o.GetTransform();
        // A collider without a Rigidbody2D in its chain gets a static body for itself, placed at
        // its own object.
        if (!c.ownBody) {
            Pose p = PoseOf(t);
            if (!Sane(p.position) || !std::isfinite(p.degrees)) {
                // Refused as a body at such a place is: the collider stays out until it is moved back.
                if (!c.warnedRange) {
                    c.warnedRange = true;
                    Log::Warning("collider " + col.Type().name + " on " + o.Path() +
                                 " stands at a position that is not finite or beyond " +
                                 std::to_string(static_cast<int>(kMaxCoordinate)) + " units; it stays out of the physics world");
                }
                return;
            }
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = p.position;
            def.angle = p.degrees * kDeg2Rad;
            c.ownBody = EnsureWorld().CreateBody(&def);
            c.seenMatrix = t.LocalToWorld();
        } else if (!SameMatrix(t.LocalToWorld(), c.seenMatrix)) {
            Pose p = PoseOf(t);
            Teleport(c.ownBody, p.position, p.degrees);
            c.seenMatrix = t.LocalToWorld();
        }
        body = c.ownBody;
    }
    // The attached body was refused for its position, so the collider stays out with it.
    if (!body) return;

    m_scratch.Clear();
    col.BuildShapes(m_scratch);
    float map[6];
    // Needs the body's final pose, so it comes after the creation or teleport above. Scaling or
    // shifting the object relative to its body shows up here as a changed map.
    ComputeMap(o.GetTransform().LocalToWorld(), body->GetTransform(), map);
    const bool same = c.built && m_scratch == c.shapes && NearlyEqual(map, c.map) && col.isTrigger == c.trigger &&
                      col.density == c.density && col.friction == c.friction && col.bounciness == c.bounciness;
    const int layer = o.Layer();
    if (!same) {
        const bool kindChanged = col.isTrigger != c.trigger;
        // The swap hands over the new shapes and leaves the old buffer in m_scratch for the next
        // collider to reuse.
        std::swap(c.shapes, m_scratch);
        std::copy(map, map + 6, c.map);
        c.trigger = col.isTrigger;
        c.density = col.density;
        c.friction = col.friction;
        c.bounciness = col.bounciness;
        c.layer = layer;
        BuildFixtures(c);
        if (kindChanged) m_tracker.Restart(c);
    } else if (layer != c.layer) {
        // Box2D only re-asks the filter for flagged contacts; new pairs are looked for at the start of
        // the next step once a transform is set, so the change counts from that step on.
        c.layer = layer;
        for (b2Fixture* f : c.fixtures) f->Refilter();
        body->SetTransform(body->GetPosition(), body->GetAngle());
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        else WakeAround(body);
    }
}

// Makes one fixture for each usable piece of c.shapes, mapped into body space by c.map.
// SyncCollider must have stored the shapes, map and material in the state beforehand.
void PhysicsScene::BuildFixtures(ColliderState& c) {
    DestroyFixtures(c);
    b2Body* body = c.Body();
    if (!body) return;
    const float scale = RadiusScale(c.map);
    const auto& pts = c.shapes.Points();
    bool degenerate = false;
    bool insane = false;
    std::vector<b2Vec2> mapped;
    for (const ShapeList::Piece& piece : c.shapes.Pieces()) {
        b2FixtureDef def;
        // Negative density and friction become 0, and a bounciness of 1.5 becomes 1.
        def.density = std::max(0.0f, c.density);
        def.friction = std::max(0.0f, c.friction);
        def.restitution = std::clamp(c.bounciness, 0.0f, 1.0f);
        def.isSensor = c.trigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        // Declared outside the switch because def.shape points at one of them until CreateFixture
        // has made its own copy.
        b2PolygonShape poly;
        b2CircleShape circle;
        b2EdgeShape edge;
        switch (piece.kind) {
        case ShapeList::Kind::Polygon:
            mapped.clear();
            for (uint32_t i = 0; i < piece.count; ++i) mapped.push_back(Apply(c.map, pts[piece.first + i]));
            if (!std::all_of(mapped.begin(), mapped.end(), [](b2Vec2 v) { return Sane(v); })) {
                insane = true;
                // Goes on with the next piece, so one bad piece does not cost the collider its
                // others.
                continue;
            }
            if (!MakePolygon(mapped, poly)) {
                degenerate = true;
                continue;
            }
            def.shape = &poly;
            break;
        case ShapeList::Kind::Circle:
            circle.m_p = Apply(c.map, pts[piece.first]);
            circle.m_radius = piece.radius * scale;
            if (!Sane(circle.m_p) || !Sane(circle.m_radius)) {
                insane = true;
                continue;
            }
            if (!(circle.m_radius > 1e-4f)) {
                degenerate = true;
                continue;
            }
            def.shape = &circle;
            break;
        case ShapeList::Kind::Edge: {
            b2Vec2 v1 = Apply(c.map, pts[piece.first]), v2 = Apply(c.map, pts[piece.first + 1]);
            if (!Sane(v1) || !Sane(v2) || !Sane(piece.radius * scale)) {
                insane = true;
                continue;
            }
            // The two ends are practically one point for Box2D and give no usable direction.
            if ((v2 - v1).Length() < b2_linearSlop) {
                degenerate = true;
                continue;
            }
            edge.SetTwoSided(v1, v2);
            // An edge is never thinner than Box2D's polygon skin. A piece radius of 0.1 under a
            // scale of 2 gives 0.2.
            edge.m_radius = std::max(b2_polygonRadius, piece.radius * scale);
            def.shape = &edge;
            break;
        }
        }
        c.fixtures.push_back(body->CreateFixture(&def));
    }
    if (insane && !c.warnedRange) {
        c.warnedRange = true;
        Log::Warning("collider " + c.owner->Type().name + " on " + c.owner->GetObject().Path() +
                     " has a size or position that is not finite or beyond " + std::to_string(static_cast<int>(kMaxCoordinate)) +
                     " units; that part is left out");
    }
    if (degenerate && !c.warned) {
        c.warned = true;
        Log::Warning("collider " + c.owner->Type().name + " on " + c.owner->GetObject().Path() +
                     " has a shape too small or flat for physics; that part is left out");
    }
    // Set even if pieces were left out, so an unchanged bad shape is not tried again at each sync;
    // a change to the shape or map brings it back here.
    c.built = true;
    if (c.attached) c.attached->massDirty = true;
    // Box2D only looks at new contacts of awake bodies: wake whatever the new shapes may touch.
    if (!c.fixtures.empty()) {
        if (body->GetType() == b2_staticBody) WakeAround(body);
        else body->SetAwake(true);
    }
}

// Lets Box2D work out mass, centre and inertia from the fixture densities, then scales the result
// to the chosen mass unless useAutoMass is on. Bodies that are not dynamic keep Box2D's result.
void PhysicsScene::ApplyMass(BodyState& b) {
    b.massDirty = false;
    if (!b.body) return;
    b.body->ResetMassData();
    if (b.body->GetType() != b2_dynamicBody || b.useAutoMass) return;
    b2MassData md;
    b.body->GetMassData(&md);
    // SetMassData turns a mass of 0 or less into 1, so the floor keeps a very light body light.
    const float target = std::max(b.mass, 1e-4f);
    const float c2 = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        // Box2D gives the inertia about the body origin. It is moved to the centre of mass, scaled
        // with the mass and moved back: mass 2, inertia 10 and centre (1, 0) leave 8 about the
        // centre, and a target of 4 gives 8 * 2 + 4 * 1 = 20. Without any mass there is nothing to
        // scale, hence the check above.
        const float aboutCentre = md.I - md.mass * c2;
        md.I = aboutCentre * (target / md.mass) + target * c2;
    }
    md.mass = target;
    b.body->SetMassData(&md);
}

void PhysicsScene::SyncJoint(JointState& j) {
    Joint2D& jc = *j.owner;
    Rigidbody2D* ownRb = jc.GetObject().GetComponent<Rigidbody2D>();
    BodyState* own = ownRb && ownRb->State().slot != kNoSlot ? &ownRb->State() : nullptr;
    // A joint cannot stand without its own body. Only a missing component earns a warning; one
    // that is present but unregistered or refused may come back, and the joint is then built
    // again.
    if (!own || !own->body) {
        if (j.joint) DestroyJoint(j);
        if (!ownRb && !j.warned) {
            j.warned = true;
            Log::Warning(jc.Type().name + " on " + jc.GetObject().Path() + " needs a Rigidbody2D on its object");
        }
        return;
    }
    Rigidbody2D* conn = jc.connectedBody.Get();
    // A connection to nothing, to the joint's own body or to an unregistered body counts as a
    // connection to the world.
    BodyState* cs = conn && conn != ownRb && conn->State().slot != kNoSlot ? &conn->State() : nullptr;
    b2Body* other = cs ? cs->body : Ground();
    if (!other) return;
    auto* dist = dynamic_cast<DistanceJoint2D*>(&jc);
    auto* hinge = dynamic_cast<HingeJoint2D*>(&jc);
    if (!dist && !hinge) return;

    // Box2D fixes bodies, anchors and collideConnected at creation, so a change there needs a new
    // joint. The connected anchor is compared only in manual mode, because automatic mode writes
    // it itself.
    const bool rebuild = !j.joint || j.builtOwn != own->body || j.builtOther != other || jc.anchor != j.anchor ||
                         jc.enableCollision != j.enableCollision || jc.autoConfigureConnectedAnchor != j.autoAnchor ||
                         (!jc.autoConfigureConnectedAnchor && jc.connectedAnchor != j.connectedAnchor);
    if (rebuild) {
        DestroyJoint(j);
        const b2Vec2 anchorWorld = B(jc.GetTransform().TransformPoint({jc.anchor.x, jc.anchor.y, 0}));
        b2Vec2 otherWorld;
        if (jc.autoConfigureConnectedAnchor) {
            // Both anchors are put on the same world point. For unrotated, unscaled objects at (2,
            // 0) and (5, 0) with the anchor (1, 0), that point is (3, 0) and connectedAnchor
            // becomes (-2, 0). With no connected body it is stored in world coordinates.
            otherWorld = anchorWorld;
            Vec3 local = cs ? conn->GetTransform().InverseTransformPoint({anchorWorld.x, anchorWorld.y, 0})
                            : Vec3{anchorWorld.x, anchorWorld.y, 0};
            jc.connectedAnchor = local.XY();
        } else {
            otherWorld = cs ? B(conn->GetTransform().TransformPoint({jc.connectedAnchor.x, jc.connectedAnchor.y, 0}))
                            : B(jc.connectedAnchor);
        }
        if (dist) {
            if (dist->autoConfigureDistance) dist->distance = (anchorWorld - otherWorld).Length();
            const float d = std::max(dist->distance, b2_linearSlop);
            b2DistanceJointDef def;
            def.bodyA = own->body;
            def.bodyB = other;
            def.localAnchorA = own->body->GetLocalPoint(anchorWorld);
            def.localAnchorB = other->GetLocalPoint(otherWorld);
            def.length = d;
            // With a distance of 3, the bodies may stand 0 to 3 apart like the ends of a rope, or
            // exactly 3 apart like those of a rod. Stiffness 0 means no spring, so the limits do
            // the work.
            def.minLength = dist->maxDistanceOnly ? 0.0f : d;
            def.maxLength = d;
            def.stiffness = 0;
            def.damping = 0;
            def.collideConnected = jc.enableCollision;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
            j.joint = m_world->CreateJoint(&def);
            j.distance = dist->distance;
            j.maxDistanceOnly = dist->maxDistanceOnly;
        } else {
            b2RevoluteJointDef def;
            // The own body is bodyB because Box2D measures the joint angle as B relative to A,
            // which makes limits and motor speed act on this object.
            def.bodyA = other;
            def.bodyB = own->body;
            def.localAnchorA = other->GetLocalPoint(otherWorld);
            def.localAnchorB = own->body->GetLocalPoint(anchorWorld);
            // Makes the pose at creation the zero angle: with the own body at 30 degrees and the
            // other at 10, the reference is 20 and the joint reads 0. A rebuild therefore measures
            // the limits from the pose of that moment.
            def.referenceAngle = own->body->GetAngle() - other->GetAngle();
            def.enableLimit = hinge->useLimits;
            // Sorted because Box2D asserts that the lower limit is not above the upper.
            def.lowerAngle = std::min(hinge->limits.min, hinge->limits.max) * kDeg2Rad;
            def.upperAngle = std::max(hinge->limits.min, hinge->limits.max) * kDeg2Rad;
            def.enableMotor = hinge->useMotor;
            def.motorSpeed = hinge->motor.motorSpeed * kDeg2Rad;
            def.maxMotorTorque = std::max(0.0f, hinge->motor.maxMotorTorque);
            def.collideConnected = jc.enableCollision;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
            j.joint = m_world->CreateJoint(&def);
            j.useLimits = hinge->useLimits;
            j.lower = hinge->limits.min;
            j.upper = hinge->limits.max;
            j.useMotor = hinge->useMotor;
            j.motorSpeed = hinge->motor.motorSpeed;
            j.maxTorque = hinge->motor.maxMotorTorque;
        }
        j.builtOwn = own->body;
        j.builtOther = other;
        j.anchor = jc.anchor;
        j.connectedAnchor = jc.connectedAnchor;
        j.enableCollision = jc.enableCollision;
        j.autoAnchor = jc.autoConfigureConnectedAnchor;
        return;
    }
    // Tunable values change the joint in place.
    bool changed = false;
    if (dist && (dist->distance != j.distance || dist->maxDistanceOnly != j.maxDistanceOnly)) {
        auto* dj = static_cast<b2DistanceJoint*>(j.joint);
        const float d = std::max(dist->distance, b2_linearSlop);
        // Going from 5 to 2, SetMaxLength(2) would be held at the old minimum of 5 if that were
        // not lowered first.
        dj->SetMinLength(0); // clamps to the slop; lets the new maximum go below the old minimum
        dj->SetMaxLength(d);
        dj->SetMinLength(dist->maxDistanceOnly ? 0.0f : d);
        dj->SetLength(d);
        j.distance = dist->distance;
        j.maxDistanceOnly = dist->maxDistanceOnly;
        changed = true;
    }
    if (hinge) {
        auto* rj = static_cast<b2RevoluteJoint*>(j.joint);
        if (hinge->useLimits != j.useLimits) {
            j.useLimits = hinge->useLimits;
            rj->EnableLimit(j.useLimits);
            changed = true;
        }
        if (hinge->limits.min != j.lower || hinge->limits.max != j.upper) {
            j.lower = hinge->limits.min;
            j.upper = hinge->limits.max;
            rj->SetLimits(std::min(j.lower, j.upper) * kDeg2Rad, std::max(j.lower, j.upper) * kDeg2Rad);
            changed = true;
        }
        if (hinge->useMotor != j.useMotor) {
            j.useMotor = hinge->useMotor;
            rj->EnableMotor(j.useMotor);
            changed = true;
        }
        if (hinge->motor.motorSpeed != j.motorSpeed) {
            j.motorSpeed = hinge->motor.motorSpeed;
            rj->SetMotorSpeed(j.motorSpeed * kDeg2Rad);
            changed = true;
        }
        if (hinge->motor.maxMotorTorque != j.maxTorque) {
            j.maxTorque = hinge->motor.maxMotorTorque;
            rj->SetMaxMotorTorque(std::max(0.0f, j.maxTorque));
            changed = true;
        }
    }
    // Box2D does not solve joints between sleeping bodies, so the new values would show no effect
    // until something else woke them.
    if (changed) {
        own->body->SetAwake(true);
        other->SetAwake(true);
    }
}

// Flags existing contacts to ask ShouldCollide again, for use after the layer rules change. Bodies
// are woken because Box2D updates only contacts that have an awake body. Call it outside a step,
// since SetTransform is not allowed in a locked world.
void PhysicsScene::RefilterAll() {
    if (!m_world) return;
    b2Body* any = nullptr;
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        if (!any && b->GetFixtureList()) any = b;
    }
    if (any) any->SetTransform(any->GetPosition(), any->GetAngle()); // look for new pairs next step
}

// Replaces Box2D's own category filter; SensorPass uses it too. A layer mask of binary 101 lets
// layers 0 and 2 through and stops layer 1. Only the first fixture's mask is read, so the layer
// rules must be the same in both directions.
bool PhysicsScene::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const ColliderState* ca = StateOf(a);
    const ColliderState* cb = StateOf(b);
    if (!ca || !cb) return false;
    return (m_system.LayerCollisionMask(ca->layer) >> cb->layer) & 1u;
}

// ---------------------------------------------------------------- step

void PhysicsScene::Step(float dt) {
    // An existing world is stepped even with nothing registered any more, so queued destruction
    // and pending contact events are still dealt with.
    if (m_bodies.empty() && m_colliders.empty() && m_joints.empty() && !m_world) return;
    b2World& w = EnsureWorld();
    w.SetGravity(B(m_system.gravity));
    // Syncing before BeginMoves puts teleported bodies in place first, so move velocities are
    // measured from the current pose.
    SyncAll();
    BeginMoves(dt);
    w.Step(dt, m_system.velocityIterations, m_system.positionIterations);
    // Comes before the passes below, so that they walk a world without fixtures and bodies waiting
    // for destruction.
    RunDeferred();
    EndMoves();
    SensorPass();
    WriteBack();
    m_tracker.Deliver(); // last: game code may change anything from here on
}

// Updates contacts without simulated time. Pending moves are left for the next real step, since
// BeginMoves divides by dt, and there are no new poses to write back.
void PhysicsScene::RefreshContacts() {
    if (m_bodies.empty() && m_colliders.empty() && m_joints.empty() && !m_world) return;
    b2World& w = EnsureWorld();
    if (w.IsLocked()) return;
    SyncAll();
    // Box2D finds new pairs and updates touching on a step of no time; nothing moves.
    w.Step(0.0f, m_system.velocityIterations, m_system.positionIterations);
    RunDeferred();
    SensorPass();
    m_tracker.Deliver();
}

// Reaches a move target by giving the body the velocity that covers the distance in this one step,
// so it meets others on the way instead of jumping. dt must be above 0. The old motion is saved
// for EndMoves.
void PhysicsScene::BeginMoves(float dt) {
    for (BodyState* b : m_bodies) {
        if (!b->body || (!b->hasMoveTarget && !b->hasMoveRotation)) continue;
        b2Body* body = b->body;
        // Static bodies have no velocity in Box2D, so they are placed directly.
        if (body->GetType() == b2_staticBody) {
            body->SetTransform(b->hasMoveTarget ? b->moveTarget : body->GetPosition(),
                               b->hasMoveRotation ? b->moveRotation : body->GetAngle());
            WakeAround(body);
            b->hasMoveTarget = b->hasMoveRotation = false;
            continue;
        }
        b->moving = true;
        b->savedVelocity = body->GetLinearVelocity();
        b->savedAngularVelocity = body->GetAngularVelocity();
        b->savedGravityScale = body->GetGravityScale();
        b->savedDamping = body->GetLinearDamping();
        // A target 1 unit away at dt = 0.02 needs 50 units per second. A move with rotation only
        // keeps the current linear velocity.
        b2Vec2 v = b->hasMoveTarget ? (1.0f / dt) * (b->moveTarget - body->GetPosition()) : b->savedVelocity;
        float w = b->savedAngularVelocity;
        if (b->hasMoveRotation) {
            const float a0 = body->GetAngle();
            w = DeltaAngle(a0 * kRad2Deg, b->moveRotation * kRad2Deg) * kDeg2Rad / dt;
        }
        if (body->GetType() == b2_dynamicBody && b->hasMoveTarget) {
            // Gravity and damping would change the velocity during the step and make the body miss
            // its target.
            body->SetGravityScale(0);
            body->SetLinearDamping(0);
        }
        body->SetLinearVelocity(v);
        body->SetAngularVelocity(w);
        body->SetAwake(true);
        b->hasMoveTarget = b->hasMoveRotation = false;
    }
}

// Gives back the motion from before the move, so the velocity used to reach the target does not
// carry on. It runs before WriteBack and event delivery, so game code does not see that velocity.
void PhysicsScene::EndMoves() {
    for (BodyState* b : m_bodies) {
        if (!b->moving) continue;
        // Cleared before the body check, because the body may have gone during the step.
        b->moving = false;
        if (!b->body) continue;
        b->body->SetLinearVelocity(b->savedVelocity);
        b->body->SetAngularVelocity(b->savedAngularVelocity);
        b->body->SetGravityScale(b->savedGravityScale);
        b->body->SetLinearDamping(b->savedDamping);
    }
}

// Box2D makes no contacts between two bodies of which neither is dynamic, so triggers between
// kinematic bodies, or between kinematic and static ones, are found by hand here. Bounding boxes
// give the candidates and b2TestOverlap decides.
void PhysicsScene::SensorPass() {
    std::vector<ContactTracker::FixturePair> pairs;
    struct Finder : b2QueryCallback {
        b2Fixture* self = nullptr;
        std::vector<ContactTracker::FixturePair>* out = nullptr;
        PhysicsScene* scene = nullptr;
        bool ReportFixture(b2Fixture* g) override {
            b2Body* gb = g->GetBody();
            // Skips the body's own fixtures, dynamic bodies, whose contacts Box2D reports itself,
            // and fixtures no longer tied to a collider.
            if (gb == self->GetBody() || gb->GetType() == b2_dynamicBody || !g->GetUserData().pointer) return true;
            if (!self->IsSensor() && !g->IsSensor()) return true;
            if (!scene->ShouldCollide(self, g)) return true;
            if (b2TestOverlap(self->GetShape(), 0, g->GetShape(), 0, self->GetBody()->GetTransform(), gb->GetTransform()))
                out->emplace_back(self, g);
            return true;
        }
    } finder;
    finder.out = &pairs;
    finder.scene = this;
    for (BodyState* b : m_bodies) {
        b2Body* body = b->body;
        if (!body || body->GetType() != b2_kinematicBody || !body->IsEnabled()) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!f->GetUserData().pointer) continue;
            finder.self = f;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            m_world->QueryAABB(&finder, box);
        }
    }
    // Two kinematic bodies find each other from both sides, as (A, B) and as (B, A).
    ContactTracker::Normalise(pairs);
    m_tracker.SetSensorPairs(std::move(pairs));
}

void PhysicsScene::WriteBack() {
    for (BodyState* b : m_bodies) {
        b2Body* body = b->body;
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
        const b2Vec2 p = body->GetPosition();
        const float a = body->GetAngle();
        // An exact comparison, so a resting body leaves its transform untouched.
        if (p == b->writtenPos && a == b->writtenAngle) continue;
        Transform& t = b->owner->GetTransform();
        const Vec3 cur = t.Position();
        // Box2D knows no depth, so the object's z is kept.
        t.SetPosition({p.x, p.y, cur.z});
        // A body that only slid keeps its rotation exactly as the game set it.
        if (a != b->writtenAngle) {
            const Object& o = t.GetObject();
            const Vec3 e = o.Parent() ? t.Euler() : t.LocalEuler();
            if (Flat(e)) {
                if (o.Parent()) t.SetEuler({0, 0, WrapDegrees(a * kRad2Deg)});
                else t.SetLocalEuler({e.x, e.y, WrapDegrees(a * kRad2Deg)});
            } else {
                // A tilted or mirrored object: turn its world rotation about world z by the same amount.
                Rotation r = Rotation::FromEuler({0, 0, (a - b->writtenAngle) * kRad2Deg}) * Rotation::FromEuler(t.Euler());
                t.SetEuler(r.ToEuler());
            }
        }
        // Recording the matrix just written keeps the next SyncBody from taking this for a move
        // made by game code and teleporting the body.
        b->writtenPos = p;
        b->writtenAngle = a;
        b->seenMatrix = t.LocalToWorld();
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsScene::Accept(const ColliderState* c, uint32_t mask) const {
    // The null check drops fixtures waiting for destruction. For layer 3, bit 3 of the mask must
    // be set.
    return c && ((mask >> c->layer) & 1u) && (m_system.queriesHitTriggers || !c->trigger);
}

void PhysicsScene::QueryPoint(b2Vec2 p, uint32_t mask, std::vector<ColliderState*>& out) {
    if (!m_world) return;
    struct Cb : b2QueryCallback {
        PhysicsScene* scene;
        b2Vec2 p;
        uint32_t mask;
        std::vector<ColliderState*>* out;
        bool ReportFixture(b2Fixture* f) override {
            ColliderState* c = StateOf(f);
            // The box query gives only candidates; TestPoint decides. Box2D's edge shapes contain
            // no points, so edge pieces are not found here.
            if (!scene->Accept(c, mask) || !f->TestPoint(p)) return true;
            // A collider made of several fixtures is listed once.
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return true;
        }
    } cb;
    cb.scene = this;
    cb.p = p;
    cb.mask = mask;
    cb.out = &out;
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    m_world->QueryAABB(&cb, box);
}

void PhysicsScene::QueryShape(const b2Shape& shape, const b2Transform& xf, uint32_t mask, std::vector<ColliderState*>& out) {
    if (!m_world) return;
    struct Cb : b2QueryCallback {
        PhysicsScene* scene;
        const b2Shape* shape;
        b2Transform xf;
        uint32_t mask;
        std::vector<ColliderState*>* out;
        bool ReportFixture(b2Fixture* f) override {
            ColliderState* c = StateOf(f);
            if (!scene->Accept(c, mask)) return true;
            // Checked before the overlap test, which is the dearer of the two, once another
            // fixture has already put the collider in the list.
            if (std::find(out->begin(), out->end(), c) != out->end()) return true;
            if (b2TestOverlap(shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) out->push_back(c);
            return true;
        }
    } cb;
    cb.scene = this;
    cb.shape = &shape;
    cb.xf = xf;
    cb.mask = mask;
    cb.out = &out;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    m_world->QueryAABB(&cb, box);
}

void PhysicsScene::QueryRay(b2Vec2 p1, b2Vec2 p2, uint32_t mask, std::vector<Hit>& out) {
    // Box2D asserts on a ray of no length.
    if (!m_world || (p2 - p1).LengthSquared() <= 0) return;
    struct Cb : b2RayCastCallback {
        PhysicsScene* scene;
        uint32_t mask;
        std::vector<Hit>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            ColliderState* c = StateOf(f);
            if (!scene->Accept(c, mask)) return -1; // not this one; go on as if it were not there
            // Box2D reports fixtures in no set order, so the nearest hit per collider is kept: 0.6
            // followed by 0.2 on another fixture leaves 0.2.
            for (Hit& h : *out) {
                if (h.collider != c) continue;
                if (fraction < h.fraction) h = {c, point, normal, point, fraction};
                return 1;
            }
            out->push_back({c, point, normal, point, fraction});
            return 1; // keep going: every hit is wanted
        }
    } cb;
    cb.scene = this;
    cb.mask = mask;
    cb.out = &out;
    m_world->RayCast(&cb, p1, p2);
}

void PhysicsScene::QueryCircleCast(b2Vec2 origin, float radius, b2Vec2 translation, uint32_t mask, std::vector<Hit>& out) {
    if (!m_world) return;
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform xf0(origin, b2Rot(0));
    struct Cb : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } cb;
    b2AABB box;
    // Encloses the whole sweep: radius 1 from (0, 0) by (4, -2) gives a box from (-1, -3) to (5,
    // 1).
    box.lowerBound = b2Min(origin, origin + translation) - b2Vec2(radius, radius);
    box.upperBound = b2Max(origin, origin + translation) + b2Vec2(radius, radius);
    m_world->QueryAABB(&cb, box);
    for (b2Fixture* f : cb.found) {
        ColliderState* c = StateOf(f);
        if (!Accept(c, mask)) continue;
        const b2Transform& fx = f->GetBody()->GetTransform();
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, xf0, fx)) continue; // starts inside: the caller's case
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        // The circle is proxy B because the translation is applied to B, while the fixture stands
        // still as A.
        in.proxyB.Set(&circle, 0);
        in.transformA = fx;
        in.transformB = xf0;
        in.translationB = translation;
        b2ShapeCastOutput res;
        if (!b2ShapeCast(&res, &in)) continue;
        // lambda is the travelled share of the translation: 0.25 of (8, 0) from the origin puts
        // the circle's centre at (2, 0) on contact.
        Hit h{c, res.point, res.normal, origin + res.lambda * translation, res.lambda};
        bool merged = false;
        for (Hit& e : out) {
            if (e.collider != c) continue;
            // Of several fixtures of one collider, the one met first counts.
            if (h.fraction < e.fraction) e = h;
            merged = true;
        }
        if (!merged) out.push_back(h);
    }
}

} // namespace eng

#pragma once
// Internal to engine/physics: the Box2D world of the loaded scene and the records that tie bodies,
// fixtures and joints to their components. Public headers never include this file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeList.h"

namespace eng {

class Collider2D;
class Joint2D;
class Object;
class PhysicsSystem;
struct ColliderState;

constexpr size_t kNoSlot = static_cast<size_t>(-1);

/// Box2D side of one Rigidbody2D. Owned by the component; the scene lists it while the component is
/// enabled on an active object and keeps `body` (owned by the b2World) in step with it.
struct BodyState {
    Rigidbody2D* owner = nullptr;
    size_t slot = kNoSlot; // index in PhysicsScene's body list; kNoSlot when not listed
    b2Body* body = nullptr;
    Affine seenMatrix;       // the object's world matrix when body and object last agreed
    b2Vec2 writtenPos{0, 0}; // body pose last written to the object
    float writtenAngle = 0;
    // Settings as last applied to the b2Body.
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1, linearDamping = 0, angularDamping = 0, mass = 1;
    bool useAutoMass = false, fixedRotation = false, simulated = true;
    bool massDirty = true;
    // MovePosition / MoveRotation for the next step.
    bool hasMoveTarget = false, hasMoveRotation = false;
    b2Vec2 moveTarget{0, 0};
    float moveRotation = 0; // radians
    // Saved around a step with a move.
    bool moving = false;
    b2Vec2 savedVelocity{0, 0};
    float savedAngularVelocity = 0, savedGravityScale = 1, savedDamping = 0;
    // Motion kept across a new Box2D world (persistent objects), given to the next body made.
    bool hasKeptMotion = false, keptAwake = true;
    b2Vec2 keptVelocity{0, 0};
    float keptAngularVelocity = 0;
    std::vector<ColliderState*> colliders; // colliders whose fixtures sit on this body
    bool warnedRange = false;              // a position out of range has been logged
};

/// Box2D side of one Collider2D, owned by the component.
struct ColliderState {
    Collider2D* owner = nullptr;
    uint32_t id = 0; // unique per scene object lifetime, grows with each enable
    size_t slot = kNoSlot;
    BodyState* attached = nullptr; // the body it joined, or null for a static collider
    b2Body* ownBody = nullptr;     // the static body of a collider that joined none
    Affine seenMatrix;             // for ownBody: the object's matrix when they last agreed
    std::vector<b2Fixture*> fixtures;
    bool attachDirty = true;            // find the body to join again
    bool built = false;                 // fixtures match the fields below
    const Object* parentSeen = nullptr; // re-parenting may change the body to join
    ShapeList shapes;                   // local geometry the fixtures were made from
    float map[6] = {1, 0, 0, 1, 0, 0};  // collider local -> body space (2x2 then translation)
    bool trigger = false;
    float density = 1, friction = 0.4f, bounciness = 0;
    int layer = 0;
    bool warned = false;      // a degenerate shape has been logged
    bool warnedRange = false; // a shape out of range has been logged
    b2Body* Body() const { return attached ? attached->body : ownBody; }
};

/// Box2D side of one Joint2D, owned by the component.
struct JointState {
    Joint2D* owner = nullptr;
    size_t slot = kNoSlot;
    b2Joint* joint = nullptr;
    b2Body* builtOwn = nullptr; // the bodies the joint was made between
    b2Body* builtOther = nullptr;
    Vec2 anchor, connectedAnchor;
    bool enableCollision = false, autoAnchor = false;
    float distance = 0;
    bool maxDistanceOnly = false;
    bool useLimits = false, useMotor = false;
    float lower = 0, upper = 0, motorSpeed = 0, maxTorque = 0;
    bool warned = false;
};

/// The Box2D world of the loaded scene and the bookkeeping between it and the components. Box2D
/// objects are made and changed only in Sync (before a step or a query) and removed when components
/// leave; if that ever happens while the world is locked the removal waits for the end of the step.
class PhysicsScene : private b2ContactFilter, private b2DestructionListener {
public:
    /// Reads gravity, iterations, query options and the layer matrix from system, which outlives it.
    explicit PhysicsScene(PhysicsSystem& system);
    /// Drops the Box2D world; listed components read as not listed from then on.
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    /// Lists a body (its component became enabled on an active object); the b2Body is made at the
    /// next sync and colliders below it join it.
    void AddBody(BodyState& b);
    /// Unlists a body and destroys its b2Body; its colliders fall back to a parent body or static.
    void RemoveBody(BodyState& b);
    /// Lists a collider under a new id; its fixtures are made at the next sync.
    void AddCollider(ColliderState& c);
    /// Unlists a collider and destroys its fixtures; partners of its triggers get their exit at once.
    void RemoveCollider(ColliderState& c);
    /// Lists a joint; it is made at the next sync once its bodies exist.
    void AddJoint(JointState& j);
    /// Unlists a joint and destroys it.
    void RemoveJoint(JointState& j);

    /// Brings Box2D up to date with every listed component: makes missing bodies, fixtures and joints,
    /// applies changed settings, teleports bodies whose objects were moved, rebuilds changed shapes and
    /// refilters changed layers. No engine or game code runs here.
    void SyncAll();
    /// One fixed step: sync, moves, Box2D's step, the kinematic sensor pass, write-back, events.
    void Step(float dt);
    /// Contacts and trigger overlaps brought up to date with where everything stands now, without
    /// moving time: sync, Box2D's contact update (a step of no time), the kinematic sensor pass, events.
    /// Pending moves wait for the next real step.
    void RefreshContacts();
    /// Drops the Box2D world (a scene unloads); listed components are rebuilt in the next one.
    void Reset();
    /// Re-reads the layer matrix for every fixture.
    void RefilterAll();
    /// The body of b, made now if needed; nullptr when b is not listed.
    b2Body* BodyOf(BodyState& b);
    /// Brings one collider (and the body it joins) up to date, for questions asked of it alone.
    void SyncOne(ColliderState& c);
    /// The contact bookkeeping.
    ContactTracker& Tracker() { return m_tracker; }

    /// A hit found by a cast.
    struct Hit {
        ColliderState* collider = nullptr;
        b2Vec2 point{0, 0}, normal{0, 0}, centroid{0, 0};
        float fraction = 0;
    };
    /// Colliders containing p on the mask's layers (one entry per collider).
    void QueryPoint(b2Vec2 p, uint32_t mask, std::vector<ColliderState*>& out);
    /// Colliders overlapping a shape placed at xf.
    void QueryShape(const b2Shape& shape, const b2Transform& xf, uint32_t mask, std::vector<ColliderState*>& out);
    /// The first hit of every collider along p1-p2, unsorted.
    void QueryRay(b2Vec2 p1, b2Vec2 p2, uint32_t mask, std::vector<Hit>& out);
    /// The first hit of every collider a circle meets when swept by translation, unsorted; colliders
    /// the circle overlaps at the start are not reported.
    void QueryCircleCast(b2Vec2 origin, float radius, b2Vec2 translation, uint32_t mask, std::vector<Hit>& out);

private:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    b2World& EnsureWorld();
    b2Body* Ground();
    bool Accept(const ColliderState* c, uint32_t mask) const;
    BodyState* FindBody(Object& o) const;
    void SyncBody(BodyState& b);
    void SyncCollider(ColliderState& c);
    void SyncJoint(JointState& j);
    void ApplyMass(BodyState& b);
    void BuildFixtures(ColliderState& c);
    void DestroyFixtures(ColliderState& c);
    void DetachCollider(ColliderState& c);
    void DestroyBody(b2Body* body);
    void DestroyJoint(JointState& j);
    void Teleport(b2Body* body, b2Vec2 pos, float angleDeg);
    void WakeAround(b2Body* body);
    void MarkAttachmentsBelow(Object& root);
    void BeginMoves(float dt);
    void EndMoves();
    void SensorPass();
    void WriteBack();
    void RunDeferred();

    PhysicsSystem& m_system;
    std::unique_ptr<b2World> m_world;
    b2Body* m_ground = nullptr;
    ContactTracker m_tracker;
    std::vector<BodyState*> m_bodies;
    std::vector<ColliderState*> m_colliders;
    std::vector<JointState*> m_joints;
    std::vector<std::function<void()>> m_deferred; // removals asked for while the world was locked
    uint32_t m_nextColliderId = 0;
    ShapeList m_scratch;
};

} // namespace eng

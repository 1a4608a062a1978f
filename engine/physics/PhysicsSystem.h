#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace eng {

class PhysicsScene;
class World;

/// The 2D physics of a World: one Box2D world per loaded scene (made when the first body or collider
/// appears, dropped when the scene unloads; bodies of persistent objects are rebuilt in the next one),
/// stepped once per fixed step in the physics phase. A step brings Box2D up to date with the objects,
/// steps it, writes moving bodies back to their objects and then delivers trigger and collision
/// events. Box2D never sees a change while it steps: components only record their wishes, and no
/// engine or game code runs inside Box2D's step.
///
/// Kinematic and static pairs: Box2D makes contacts only where one body is dynamic. So that a tool the
/// finger moves (a kinematic body, moved by MovePosition, its velocity or its transform) still meets
/// static trigger spots, after every step the system tests each kinematic body's shapes against the
/// static and kinematic shapes it overlaps (b2TestOverlap) and reports pairs in which one side is a
/// trigger, exactly like Box2D's own sensor contacts. Kinematic bodies stay kinematic (they push
/// dynamic bodies and are never pushed); solid kinematic-static pairs do not collide and report
/// nothing. Static against static never meets.
class PhysicsSystem : public System {
public:
    /// Made by World::Sys on the current world; reads the layer collision matrix ("collision") from
    /// that world's assets/project.json.
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The world's physics system, made on first use.
    static PhysicsSystem& Of(World& world);

    /// One fixed step of dt seconds (see the class comment).
    void OnPhysicsStep(World& world, float dt) override;
    /// Drops the Box2D world of the scene that goes.
    void OnSceneUnloading(World& world) override;

    /// World gravity, world units per second squared; default (0, -9.81).
    Vec2 gravity{0, -9.81f};
    /// Queries report triggers; default true.
    bool queriesHitTriggers = true;
    /// Rays and casts that start inside a collider report it at their origin; default true.
    bool queriesStartInColliders = true;
    /// Box2D velocity solver iterations per step; default 8.
    int velocityIterations = 8;
    /// Box2D position solver iterations per step; default 3.
    int positionIterations = 3;

    /// Turns collisions between two layers (0..31) off or back on, for both orders. Takes effect at
    /// the next step.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    /// True when the two layers do not meet.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// Bit n set when layer n meets `layer`.
    uint32_t LayerCollisionMask(int layer) const;
    /// Replaces the matrix from a project document: "collision" is a list of pairs of layer names (or
    /// numbers) that do not meet, e.g. [["PrevBall", "Default"]]; every other pair meets. Unknown
    /// names are logged and skipped.
    void LoadCollisionMatrix(const nlohmann::json& project);

    /// Fixed steps taken so far.
    int64_t StepCount() const { return m_steps; }
    /// Brings the physics world up to date with moved transforms and changed colliders now.
    void SyncTransforms();
    /// Brings contacts and trigger overlaps up to date with moved transforms now, without moving time,
    /// and delivers the enter and exit events that gives. The pointer's release asks for it, so a drop
    /// is decided by what the item overlaps where it was let go, at any frame rate.
    void RefreshContacts();

    /// Internal to the physics module: the Box2D side, made on first use.
    PhysicsScene& Scene();
    /// True once Scene() has been made.
    bool HasScene() const { return m_scene != nullptr; }

private:
    void ApplyMatrixChange();

    std::array<uint32_t, 32> m_masks;
    std::unique_ptr<PhysicsScene> m_scene;
    int64_t m_steps = 0;
};

} // namespace eng

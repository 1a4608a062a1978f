#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace eng {

class Collider2D;

/// Queries against the physics world of the current World (World::Current()). Every query first brings
/// the physics world up to date with the objects (moved transforms, new or changed colliders), so it
/// sees what the code has just done. Layer masks have bit n set for layer n. Triggers are included
/// unless PhysicsSystem::queriesHitTriggers is off. Lists of colliders come topmost first: by world z
/// ascending (nearer the camera first), then the most recently enabled collider first; the pointers
/// are valid until the end of the frame.
class Physics2D {
public:
    /// Every layer.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    /// Every layer but layer 2 ("Ignore Raycast"); the default of every query.
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    /// An unlimited cast length (casts stop at 100000 units).
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The first collider along the ray from origin. A zero direction asks what lies under the origin
    /// (the topmost collider containing it, with distance 0). A ray that starts inside a collider hits
    /// it at the origin (PhysicsSystem::queriesStartInColliders).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider along the ray, nearest first (one hit per collider).
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                                uint32_t layerMask = kDefaultRaycastLayers);
    /// The topmost collider containing the world point, or nullptr.
    static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider containing the world point, topmost first (the pointer's hit list).
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kDefaultRaycastLayers);
    /// The topmost collider overlapping the circle, or nullptr.
    static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider overlapping the circle, topmost first.
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = kDefaultRaycastLayers);
    /// The topmost collider overlapping the axis-aligned box with corners a and b (any two opposite
    /// corners), or nullptr.
    static Collider2D* OverlapArea(Vec2 a, Vec2 b, uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider overlapping the box, topmost first.
    static std::vector<Collider2D*> OverlapAreaAll(Vec2 a, Vec2 b, uint32_t layerMask = kDefaultRaycastLayers);
    /// The first collider a circle of radius meets when swept from origin along direction. A zero
    /// direction is an overlap test of the circle at the origin (the topmost collider, distance 0).
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                   uint32_t layerMask = kDefaultRaycastLayers);
    /// Every collider the swept circle meets, nearest first; with a zero direction every collider
    /// overlapping the circle at the origin, topmost first.
    static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                                   uint32_t layerMask = kDefaultRaycastLayers);

    /// The current world's gravity, world units per second squared; default (0, -9.81).
    static Vec2 Gravity();
    /// Sets the current world's gravity.
    static void SetGravity(Vec2 gravity);
    /// Turns collisions between two layers off (ignore) or back on, for both orders.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    /// True when the two layers do not meet.
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Brings the physics world up to date with moved transforms and changed colliders now.
    static void SyncTransforms();
};

} // namespace eng

#pragma once
// Internal to engine/physics (includes Box2D).
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Ref.h"
#include "engine/physics/Collision2D.h"

namespace eng {

struct ColliderState;

/// Turns fixture contacts into collider events. Box2D reports begin and end per fixture pair during a
/// step (and when fixtures are destroyed); the tracker counts them per collider pair and, after the
/// step, delivers an enter when a pair starts touching and a trigger exit when it stops, so a pair
/// that is rebuilt between steps (a shape edit, a body change) reports nothing. Nothing here calls
/// engine or game code while Box2D is stepping: callbacks only count.
class ContactTracker : public b2ContactListener {
public:
    /// Two fixtures that overlap.
    using FixturePair = std::pair<b2Fixture*, b2Fixture*>;

    /// Box2D: two fixtures began to touch (during a step, or when fixtures are made).
    void BeginContact(b2Contact* contact) override;
    /// Box2D: two fixtures stopped touching (during a step, or when fixtures or bodies go).
    void EndContact(b2Contact* contact) override;

    /// Counts a fixture pair of a and b starting (+1) or stopping (-1) to touch; contact, when given,
    /// supplies the contact points of a solid pair.
    void Touch(ColliderState& a, ColliderState& b, int delta, b2Contact* contact);
    /// Puts each pair's fixtures in a fixed order, then sorts the list and drops repeats.
    static void Normalise(std::vector<FixturePair>& pairs);
    /// Replaces the overlapping fixture pairs found by the engine's own sensor pass (pairs Box2D does
    /// not track: kinematic or static against static or kinematic); `pairs` must be normalised.
    void SetSensorPairs(std::vector<FixturePair> pairs);
    /// A fixture is about to be destroyed: its sensor pairs stop touching.
    void ForgetFixture(b2Fixture* fixture);

    /// Sends the enters and exits collected since the last call to the components. Callbacks may
    /// change anything, the physics world included.
    void Deliver();
    /// The collider has left the physics world (disabled, deactivated, destroyed): its overlaps end
    /// now and the partners of its triggers get OnTriggerExit2D at once, while it still exists.
    void ColliderGone(ColliderState& collider);
    /// The collider turned from trigger to solid or back: its pairs start afresh, so the next step
    /// reports them as the new kind; trigger overlaps it had get their exit with the next delivery.
    void Restart(ColliderState& collider);
    /// True while the two colliders touch (as of the last step).
    bool IsTouching(uint32_t a, uint32_t b) const;
    /// Forgets every pair without events (a new scene).
    void Clear();

private:
    struct Pair {
        Ref<Collider2D> a, b; // a has the lower id
        uint32_t idA = 0, idB = 0;
        int count = 0;
        bool reported = false;
        bool trigger = false;
        std::vector<ContactPoint2D> points; // normals point from a to b
        Vec2 relativeVelocity;              // velocity of b minus velocity of a
    };
    static uint64_t Key(uint32_t a, uint32_t b);
    static bool Less(const FixturePair& x, const FixturePair& y);
    static void SendEnter(const Pair& p);
    static void SendExit(const Pair& p);

    std::unordered_map<uint64_t, Pair> m_pairs;
    std::vector<uint64_t> m_touched;
    std::vector<Pair> m_pendingExits;
    std::vector<FixturePair> m_sensorPairs;
};

} // namespace eng

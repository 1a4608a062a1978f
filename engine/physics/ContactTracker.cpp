/*
 * Counts touching fixtures per pair of colliders and turns the changes into enter and exit
 * callbacks. Box2D's listener calls and the diffed sensor list both end in Touch, which updates a
 * pair's count and notes its key in m_touched. Deliver then goes through those keys and compares
 * each count with the pair's reported flag, so only net changes are sent. Restart and ColliderGone
 * cut a collider's pairs short, the first leaving exits for the next Deliver, the second sending
 * them at once. Only trigger pairs produce exits; solid pairs end silently.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {
namespace {

ColliderState* StateOf(b2Fixture* f) { return reinterpret_cast<ColliderState*>(f->GetUserData().pointer); }

// The objects that hear about a collider's contacts: its own, and its body's when that is a parent.
template <class F>
void ForEachRecipient(Collider2D& collider, F&& send) {
    Object* objects[2] = {&collider.GetObject(), nullptr};
    // The second slot is filled only when the body sits on a different object; otherwise the same
    // components would be told twice.
    if (BodyState* b = collider.State().attached)
        if (&b->owner->GetObject() != objects[0]) objects[1] = &b->owner->GetObject();
    for (Object* o : objects)
        if (o && !o->ForEachLiveComponent(send, Object::Walk::Attached)) return;
}

Collision2D MakeCollision(Collider2D& self, Collider2D& other, const std::vector<ContactPoint2D>& pts, Vec2 relVel,
                          bool selfIsA) {
    Collision2D c;
    c.collider = &other;
    c.otherCollider = &self;
    c.rigidbody = other.State().attached ? other.State().attached->owner : nullptr;
    c.otherRigidbody = self.State().attached ? self.State().attached->owner : nullptr;
    // Stored normals point from a to b and the velocity is b's minus a's; turn them to face self.
    const float s = selfIsA ? -1.0f : 1.0f;
    // With self as a, a stored normal (0, 1) becomes (0, -1) while the velocity keeps its sign,
    // since b minus a is already other minus self.
    c.relativeVelocity = relVel * -s;
    c.contacts = pts;
    for (auto& p : c.contacts) p.normal = p.normal * s;
    return c;
}

} // namespace

uint64_t ContactTracker::Key(uint32_t a, uint32_t b) {
    // Both argument orders give one key: (7, 3) and (3, 7) each put 3 in the high half and 7 in
    // the low half.
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    ColliderState* a = StateOf(contact->GetFixtureA());
    ColliderState* b = StateOf(contact->GetFixtureB());
    if (a && b) Touch(*a, *b, +1, contact);
}

void ContactTracker::EndContact(b2Contact* contact) {
    ColliderState* a = StateOf(contact->GetFixtureA());
    ColliderState* b = StateOf(contact->GetFixtureB());
    if (a && b) Touch(*a, *b, -1, nullptr);
}

void ContactTracker::Touch(ColliderState& a, ColliderState& b, int delta, b2Contact* contact) {
    // Two fixtures of the same collider never form a pair.
    if (a.id == b.id) return;
    const uint64_t key = Key(a.id, b.id);
    auto it = m_pairs.find(key);
    if (it == m_pairs.end()) {
        if (delta < 0) return; // an end for a pair we never saw begin (dropped by a reset)
        ColliderState& lo = a.id < b.id ? a : b;
        ColliderState& hi = a.id < b.id ? b : a;
        Pair p;
        p.a = Ref<Collider2D>(lo.owner);
        p.b = Ref<Collider2D>(hi.owner);
        p.idA = lo.id;
        p.idB = hi.id;
        it = m_pairs.emplace(key, std::move(p)).first;
    }
    Pair& p = it->second;
    p.count += delta;
    // Contact data is taken only for the first fixture of an unreported pair. A reported pair that
    // drops to 0 and returns to 1 before delivery keeps its old data and causes no second enter.
    if (delta > 0 && p.count == 1 && !p.reported) {
        p.trigger = a.trigger || b.trigger;
        p.points.clear();
        p.relativeVelocity = {};
        if (contact && !p.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const int n = contact->GetManifold()->pointCount;
            const bool aIsFixtureA = StateOf(contact->GetFixtureA())->id == p.idA;
            const float s = aIsFixtureA ? 1.0f : -1.0f; // Box2D's normal points from fixture A to B
            for (int i = 0; i < n && i < b2_maxManifoldPoints; ++i)
                p.points.push_back({{wm.points[i].x, wm.points[i].y}, {wm.normal.x * s, wm.normal.y * s}, wm.separations[i]});
            // Bodies are picked by collider id rather than fixture order, so the velocity matches
            // the pair's a and b.
            b2Body* bodyA = (aIsFixtureA ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
            b2Body* bodyB = (aIsFixtureA ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
            b2Vec2 v = bodyB->GetLinearVelocity() - bodyA->GetLinearVelocity();
            p.relativeVelocity = {v.x, v.y};
        }
    }
    // Ends are noted as well as begins, so a key may appear several times; Deliver removes the
    // repeats.
    m_touched.push_back(key);
}

bool ContactTracker::Less(const FixturePair& x, const FixturePair& y) {
    auto a1 = reinterpret_cast<uintptr_t>(x.first), a2 = reinterpret_cast<uintptr_t>(x.second);
    auto b1 = reinterpret_cast<uintptr_t>(y.first), b2 = reinterpret_cast<uintptr_t>(y.second);
    return a1 != b1 ? a1 < b1 : a2 < b2;
}

// Once normalised, (x, y) and (y, x) are the same entry, and sorting puts equal entries side by
// side as std::unique needs.
void ContactTracker::Normalise(std::vector<FixturePair>& pairs) {
    for (auto& p : pairs)
        if (reinterpret_cast<uintptr_t>(p.second) < reinterpret_cast<uintptr_t>(p.first)) std::swap(p.first, p.second);
    std::sort(pairs.begin(), pairs.end(), Less);
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

void ContactTracker::SetSensorPairs(std::vector<FixturePair> pairs) {
    if (pairs.empty() && m_sensorPairs.empty()) return;
    std::vector<FixturePair> ended, begun;
    // Both lists must be sorted by Less for the differences to work. Going from {P, Q} to {Q, R}
    // ends P, begins R and leaves Q's count alone.
    std::set_difference(m_sensorPairs.begin(), m_sensorPairs.end(), pairs.begin(), pairs.end(), std::back_inserter(ended), Less);
    std::set_difference(pairs.begin(), pairs.end(), m_sensorPairs.begin(), m_sensorPairs.end(), std::back_inserter(begun), Less);
    m_sensorPairs = std::move(pairs);
    for (auto& [f, g] : ended)
        if (ColliderState* a = StateOf(f); a)
            if (ColliderState* b = StateOf(g); b) Touch(*a, *b, -1, nullptr);
    for (auto& [f, g] : begun)
        if (ColliderState* a = StateOf(f); a)
            if (ColliderState* b = StateOf(g); b) Touch(*a, *b, +1, nullptr);
}

void ContactTracker::ForgetFixture(b2Fixture* fixture) {
    for (auto it = m_sensorPairs.begin(); it != m_sensorPairs.end();) {
        if (it->first != fixture && it->second != fixture) {
            ++it;
            continue;
        }
        // Both fixtures' user data is read here, so this must run before the fixture is destroyed.
        ColliderState* a = StateOf(it->first);
        ColliderState* b = StateOf(it->second);
        it = m_sensorPairs.erase(it);
        if (a && b) Touch(*a, *b, -1, nullptr);
    }
}

void ContactTracker::Restart(ColliderState& collider) {
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->second.idA != collider.id && it->second.idB != collider.id) {
            ++it;
            continue;
        }
        // The pair is saved before it is erased, as its Refs are needed to send the exit. Keys
        // left in m_touched do no harm: Deliver skips those it cannot find.
        if (it->second.reported && it->second.trigger) m_pendingExits.push_back(std::move(it->second));
        it = m_pairs.erase(it);
    }
}

void ContactTracker::Deliver() {
    if (!m_pendingExits.empty()) {
        std::vector<Pair> exits;
        // Swapping the list out first lets callbacks queue further exits without disturbing this
        // loop. These exits go ahead of the enters below, so a collider that changed kind leaves
        // as a trigger before it arrives as a solid.
        exits.swap(m_pendingExits);
        for (const Pair& p : exits) SendExit(p);
    }
    if (m_touched.empty()) return;
    std::vector<uint64_t> touched;
    touched.swap(m_touched);
    // Each pair once, in the order it was first touched.
    std::vector<uint64_t> order;
    order.reserve(touched.size());
    for (uint64_t k : touched)
        if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
    for (uint64_t key : order) {
        // Callbacks may add, remove or clear pairs: look each one up afresh.
        auto it = m_pairs.find(key);
        if (it == m_pairs.end()) continue;
        Pair& p = it->second;
        if (!p.a || !p.b) {
            m_pairs.erase(it);
            continue;
        }
        if (p.count > 0 && !p.reported) {
            // The flag is set before the callbacks, so IsTouching already answers true inside
            // them. They get a copy because they may erase the map entry that p refers to.
            p.reported = true;
            Pair copy = p;
            SendEnter(copy);
        } else if (p.count <= 0) {
            // A pair that began and ended between two deliveries was never reported, so it is
            // dropped without any event.
            Pair copy = std::move(p);
            m_pairs.erase(it);
            if (copy.reported && copy.trigger) SendExit(copy);
        }
    }
}

void ContactTracker::ColliderGone(ColliderState& collider) {
    // Sensor pairs go without a call to Touch, since the collider's pair entries are erased whole
    // just below.
    for (auto it = m_sensorPairs.begin(); it != m_sensorPairs.end();) {
        if (StateOf(it->first) == &collider || StateOf(it->second) == &collider) it = m_sensorPairs.erase(it);
        else ++it;
    }
    std::vector<Pair> exits;
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->second.idA != collider.id && it->second.idB != collider.id) {
            ++it;
            continue;
        }
        if (it->second.reported && it->second.trigger) exits.push_back(std::move(it->second));
        it = m_pairs.erase(it);
    }
    // The hash map's iteration order is unspecified; sorting by id fixes the order of the exits,
    // so (2, 5) is sent before (2, 9). By now the map is fully updated, and callbacks may change
    // it.
    std::sort(exits.begin(), exits.end(),
              [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; });
    for (const Pair& p : exits) SendExit(p);
}

bool ContactTracker::IsTouching(uint32_t a, uint32_t b) const {
    auto it = m_pairs.find(Key(a, b));
    // Needing `reported` means a new contact counts only once Deliver has reached it.
    return it != m_pairs.end() && it->second.count > 0 && it->second.reported;
}

void ContactTracker::Clear() {
    m_pendingExits.clear();
    m_pairs.clear();
    m_touched.clear();
    m_sensorPairs.clear();
}

void ContactTracker::SendEnter(const Pair& p) {
    Ref<Collider2D> a = p.a, b = p.b;
    auto toSide = [&](const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool selfIsA) {
        Collider2D* s = self.Get();
        if (!s || !other) return;
        if (p.trigger) {
            ForEachRecipient(*s, [&](Component& c) {
                // The partner is looked up again for each component, because an earlier callback
                // may have destroyed it; returning false stops the walk.
                Collider2D* o = other.Get();
                if (!o) return false;
                c.OnTriggerEnter2D(*o);
                return true;
            });
        } else {
            Collider2D* o = other.Get();
            // Built once per side with raw pointers, which is why `other` is tested before each
            // callback.
            const Collision2D col = MakeCollision(*s, *o, p.points, p.relativeVelocity, selfIsA);
            ForEachRecipient(*s, [&](Component& c) {
                if (!other) return false;
                c.OnCollisionEnter2D(col);
                return true;
            });
        }
    };
    toSide(a, b, true);
    toSide(b, a, false);
}

void ContactTracker::SendExit(const Pair& p) {
    auto toSide = [](const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
        Collider2D* s = self.Get();
        // Side b is checked afresh after side a's callbacks, and gets nothing if either collider
        // has gone by then.
        if (!s || !other) return;
        ForEachRecipient(*s, [&](Component& c) {
            Collider2D* o = other.Get();
            if (!o) return false;
            c.OnTriggerExit2D(*o);
            return true;
        });
    };
    toSide(p.a, p.b);
    toSide(p.b, p.a);
}

} // namespace eng

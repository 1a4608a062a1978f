/*
 * Answers point, ray, area and circle queries against the current world's physics, and passes
 * gravity, layer-pair and sync requests on to its PhysicsSystem. A query gets its scene from
 * Scene(), which syncs it first, gathers ColliderState pointers or hits from PhysicsScene, sorts
 * them, and turns them into Collider2D pointers or RaycastHit2D values. The single-result forms
 * run the same query as the list forms and keep the first entry, so both agree on the order. With
 * no current world or no scene, queries come back empty.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {
namespace {

// Stands in for an unlimited length, because the end point of a cast must be a finite coordinate.
constexpr float kLongest = 100000.0f;
// Shorter directions count as zero, which keeps the normalising division away from a length near
// 0.
constexpr float kZeroDirection = 1e-6f;

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

PhysicsSystem* CurrentSystem() {
    World* w = World::Current();
    return w ? w->FindSys<PhysicsSystem>() : nullptr;
}

// The current world's physics scene brought up to date, or nullptr when there is nothing to ask.
PhysicsScene* Scene() {
    PhysicsSystem* sys = CurrentSystem();
    if (!sys || !sys->HasScene()) return nullptr;
    // SyncAll returns at once while Box2D is inside a step, so a query made then sees the state of
    // the last sync.
    sys->Scene().SyncAll();
    return &sys->Scene();
}

// Topmost first: world z ascending (nearer the camera), then the most recently enabled collider.
void SortTopmost(std::vector<ColliderState*>& v) {
    // Ids grow with each registration, so at equal z the collider with id 7 comes before the one
    // with id 3; one at z = -1 comes before both if they stand at 0.
    std::stable_sort(v.begin(), v.end(), [](const ColliderState* a, const ColliderState* b) {
        const float za = a->owner->GetTransform().Position().z, zb = b->owner->GetTransform().Position().z;
        if (za != zb) return za < zb;
        return a->id > b->id;
    });
}

std::vector<Collider2D*> Owners(const std::vector<ColliderState*>& v) {
    std::vector<Collider2D*> out;
    out.reserve(v.size());
    for (ColliderState* c : v) out.push_back(c->owner);
    return out;
}

RaycastHit2D AtOrigin(ColliderState* c, Vec2 origin, Vec2 normal) {
    RaycastHit2D h;
    h.collider = Ref<Collider2D>(c->owner);
    h.point = origin;
    h.centroid = origin;
    h.normal = normal;
    return h;
}

// Infinity and NaN give 100000, -5 gives 0 and 250000 gives 100000. A length of 0 makes the
// callers skip the cast, which leaves only the colliders at the start.
float CastLength(float distance) { return std::isfinite(distance) ? std::clamp(distance, 0.0f, kLongest) : kLongest; }

// Hits of a cast that starts inside colliders first (distance 0, topmost first), then the others by
// distance.
std::vector<RaycastHit2D> Collect(std::vector<ColliderState*>& inside, std::vector<PhysicsScene::Hit>& hits, Vec2 origin,
                                  Vec2 dir, float length) {
    SortTopmost(inside);
    std::vector<RaycastHit2D> out;
    for (ColliderState* c : inside) out.push_back(AtOrigin(c, origin, dir * -1.0f));
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : hits) {
        // A collider already listed at distance 0 is not listed again for another surface that the
        // cast meets farther on.
        if (std::find(inside.begin(), inside.end(), h.collider) != inside.end()) continue;
        RaycastHit2D r;
        r.collider = Ref<Collider2D>(h.collider->owner);
        r.point = V(h.point);
        r.normal = V(h.normal);
        r.centroid = V(h.centroid);
        r.fraction = h.fraction;
        // The fraction is relative to the clamped length: 0.25 of a cast of 20 units is 5 units.
        r.distance = h.fraction * length;
        out.push_back(r);
    }
    return out;
}

std::vector<RaycastHit2D> Ray(Vec2 origin, Vec2 direction, float distance, uint32_t mask, bool all) {
    PhysicsScene* scene = Scene();
    if (!scene) return {};
    std::vector<ColliderState*> inside;
    const float len = direction.Length();
    if (len < kZeroDirection) {
        // A zero direction has nothing to travel along, so this point test runs whatever
        // queriesStartInColliders says, and the hits carry a zero normal.
        scene->QueryPoint(B(origin), mask, inside);
        SortTopmost(inside);
        std::vector<RaycastHit2D> out;
        for (ColliderState* c : inside) out.push_back(AtOrigin(c, origin, {}));
        if (!all && out.size() > 1) out.resize(1);
        return out;
    }
    const Vec2 dir = direction / len;
    const float length = CastLength(distance);
    if (CurrentSystem()->queriesStartInColliders) scene->QueryPoint(B(origin), mask, inside);
    std::vector<PhysicsScene::Hit> hits;
    if (length > 0) scene->QueryRay(B(origin), B(origin + dir * length), mask, hits);
    std::vector<RaycastHit2D> out = Collect(inside, hits, origin, dir, length);
    if (!all && out.size() > 1) out.resize(1);
    return out;
}

std::vector<RaycastHit2D> Circle(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask, bool all) {
    PhysicsScene* scene = Scene();
    // Written as a negation so that NaN is refused along with zero and negative radii.
    // OverlapCircleAll falls back to a point test in that case instead.
    if (!scene || !(radius > 0)) return {};
    b2CircleShape circle;
    circle.m_radius = radius;
    std::vector<ColliderState*> inside;
    const float len = direction.Length();
    const bool still = len < kZeroDirection;
    // A still circle can only report what it overlaps at the start, so it ignores the setting. For
    // a moving one with the setting off, QueryCircleCast leaves out shapes overlapped at the
    // start.
    if (still || CurrentSystem()->queriesStartInColliders)
        scene->QueryShape(circle, b2Transform(B(origin), b2Rot(0)), mask, inside);
    std::vector<PhysicsScene::Hit> hits;
    const Vec2 dir = still ? Vec2{} : direction / len;
    const float length = still ? 0.0f : CastLength(distance);
    if (length > 0) scene->QueryCircleCast(B(origin), radius, B(dir * length), mask, hits);
    std::vector<RaycastHit2D> out = Collect(inside, hits, origin, dir, length);
    if (!all && out.size() > 1) out.resize(1);
    return out;
}

std::vector<ColliderState*> Overlap(const b2Shape* shape, b2Transform xf, uint32_t mask) {
    std::vector<ColliderState*> out;
    if (PhysicsScene* scene = Scene()) scene->QueryShape(*shape, xf, mask, out);
    SortTopmost(out);
    return out;
}

std::vector<ColliderState*> AreaOverlap(Vec2 a, Vec2 b, uint32_t mask) {
    // Any two opposite corners do: (3, 1) and (1, 5) give lo (1, 1), hi (3, 5), half (1, 2) and
    // the centre (2, 3).
    const Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    const Vec2 half = (hi - lo) * 0.5f;
    if (half.x < 1e-4f || half.y < 1e-4f) {
        // A flat box has no area: treat it as the point (or line) it is by a thin box.
        b2PolygonShape thin;
        thin.SetAsBox(std::max(half.x, 1e-3f), std::max(half.y, 1e-3f));
        return Overlap(&thin, b2Transform(B((lo + hi) * 0.5f), b2Rot(0)), mask);
    }
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    // SetAsBox leaves the polygon's skin radius in place, and the overlap test counts it; 0 keeps
    // this box from reaching beyond its corners.
    box.m_radius = 0;
    return Overlap(&box, b2Transform(B((lo + hi) * 0.5f), b2Rot(0)), mask);
}

} // namespace

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    auto hits = Ray(origin, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    return Ray(origin, direction, distance, layerMask, true);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    std::vector<ColliderState*> out;
    if (PhysicsScene* scene = Scene()) scene->QueryPoint(B(point), layerMask, out);
    SortTopmost(out);
    return Owners(out);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
    auto all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) {
    // A radius of zero, below zero or NaN shrinks the circle to its centre point.
    if (!(radius > 0)) return OverlapPointAll(center, layerMask);
    b2CircleShape circle;
    circle.m_radius = radius;
    return Owners(Overlap(&circle, b2Transform(B(center), b2Rot(0)), layerMask));
}

Collider2D* Physics2D::OverlapArea(Vec2 a, Vec2 b, uint32_t layerMask) {
    auto all = OverlapAreaAll(a, b, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vec2 a, Vec2 b, uint32_t layerMask) {
    return Owners(AreaOverlap(a, b, layerMask));
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask) {
    auto hits = Circle(origin, radius, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   uint32_t layerMask) {
    return Circle(origin, radius, direction, distance, layerMask, true);
}

Vec2 Physics2D::Gravity() {
    PhysicsSystem* sys = CurrentSystem();
    return sys ? sys->gravity : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 gravity) {
    // Only the setting changes here; PhysicsScene::Step copies it into Box2D at the start of the
    // next step. Without a current world the call does nothing.
    if (World* w = World::Current()) PhysicsSystem::Of(*w).gravity = gravity;
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (World* w = World::Current()) PhysicsSystem::Of(*w).IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    World* w = World::Current();
    return w && PhysicsSystem::Of(*w).GetIgnoreLayerCollision(layerA, layerB);
}

void Physics2D::SyncTransforms() {
    if (PhysicsSystem* sys = CurrentSystem()) sys->SyncTransforms();
}

} // namespace eng

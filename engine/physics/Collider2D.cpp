/*
 * Moves colliders in and out of the physics scene and answers spatial queries about them. Enabling
 * registers the collider's state, disabling or destruction removes it, and a slot other than
 * kNoSlot marks it as registered. Bounds, OverlapPoint and AttachedRigidbody first sync this
 * collider through SyncedScene, so they see recent edits, whereas IsTouching reads the contact
 * tracker as it stands.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

ENG_REGISTER(Collider2D);

namespace {

// The scene, with this collider brought up to date, or nullptr when the collider is not in it.
PhysicsScene* SyncedScene(const Collider2D& c) {
    if (c.State().slot == kNoSlot) return nullptr;
    PhysicsSystem* sys = c.GetWorld().FindSys<PhysicsSystem>();
    if (!sys || !sys->HasScene()) return nullptr;
    sys->Scene().SyncOne(c.State());
    return &sys->Scene();
}

} // namespace

Collider2D::Collider2D() : m_state(std::make_unique<ColliderState>()) { m_state->owner = this; }

Collider2D::~Collider2D() {
    // A collider already out of the scene skips this; the system and its scene are checked too, as
    // either may be absent by now.
    if (m_state->slot != kNoSlot)
        if (PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>(); sys && sys->HasScene())
            sys->Scene().RemoveCollider(*m_state);
}

void Collider2D::Reflect(TypeBuilder<Collider2D>& b) {
    b.Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset)
        .Field("density", &Collider2D::density)
        .Field("friction", &Collider2D::friction)
        .Field("bounciness", &Collider2D::bounciness);
}

void Collider2D::EngineEnable() { PhysicsSystem::Of(GetWorld()).Scene().AddCollider(*m_state); }

void Collider2D::EngineDisable() {
    if (PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>(); sys && sys->HasScene()) sys->Scene().RemoveCollider(*m_state);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // Called for its side effect alone: the sync must come before the read of `attached`.
    SyncedScene(*this);
    return m_state->attached ? m_state->attached->owner : nullptr;
}

Bounds2D Collider2D::Bounds() const {
    const Vec2 here = GetTransform().Position().XY();
    // The sync has to run before the fixture list is tested, because it may change that list.
    if (!SyncedScene(*this) || m_state->fixtures.empty()) return {here, here};
    b2AABB all;
    bool any = false;
    for (b2Fixture* f : m_state->fixtures) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        if (f->GetType() == b2Shape::e_polygon) {
            // Box2D pads polygons with a thin skin that is not part of the collider's outline.
            const b2Vec2 skin(b2_polygonRadius, b2_polygonRadius);
            // With skin r, a polygon spanning 0 to 1 arrives as -r to 1 + r and is trimmed back to
            // 0 to 1.
            box.lowerBound += skin;
            box.upperBound -= skin;
        }
        // A fresh b2AABB holds no defined values, so the first box is copied and only later ones
        // are combined.
        if (any) all.Combine(box);
        else all = box;
        any = true;
    }
    return {{all.lowerBound.x, all.lowerBound.y}, {all.upperBound.x, all.upperBound.y}};
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    if (!SyncedScene(*this)) return false;
    return std::any_of(m_state->fixtures.begin(), m_state->fixtures.end(), [&](b2Fixture* f) {
        return f->TestPoint({p.x, p.y});
    });
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    if (m_state->slot == kNoSlot || other.State().slot == kNoSlot) return false;
    PhysicsSystem* sys = GetWorld().FindSys<PhysicsSystem>();
    return sys && sys->HasScene() && sys->Scene().Tracker().IsTouching(m_state->id, other.State().id);
}

} // namespace eng

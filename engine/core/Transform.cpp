/*
 * Stores position, rotation and scale relative to the parent and derives world values on demand.
 * The local setters mark the whole subtree stale, and LocalToWorld rebuilds a matrix when it is
 * next read. World setters convert their input into the parent's space and go through the local
 * setters. World rotation and scale come from the local values up the parent chain, not from the
 * cached matrix. Re-parenting and reordering move the owning pointers between child lists and the
 * world's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace eng {

// Descendants are visited even when already stale, because m_hasChanged must be set again after a
// watcher has cleared it.
void Transform::MarkDirty() {
    m_dirty = true;
    m_hasChanged = true;
    for (const auto& ch : m_owner->m_children) ch->m_transform.MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    m_localPosition = p;
    MarkDirty();
}
void Transform::SetLocalEuler(Vec3 e) {
    m_localEuler = e;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    m_localScale = s;
    MarkDirty();
}

const Affine& Transform::LocalToWorld() const {
    if (m_dirty) {
        Affine local = Affine::TRS(m_localPosition, m_localEuler, m_localScale);
        // Recursion refreshes the parent first. Under an unrotated parent at x = 10 with scale 2,
        // a local x of 3 gives a world x of 16.
        m_world = m_owner->m_parent ? m_owner->m_parent->m_transform.LocalToWorld() * local : local;
        m_dirty = false;
    }
    return m_world;
}

Vec3 Transform::Position() const { return LocalToWorld().Translation(); }

void Transform::SetPosition(Vec3 p) {
    if (Object* parent = m_owner->m_parent) SetLocalPosition(parent->m_transform.LocalToWorld().Inverse().Apply(p));
    else SetLocalPosition(p);
}

namespace {
Rotation WorldRotation(const Object* o) {
    Rotation r = Rotation::FromEuler(o->GetTransform().LocalEuler());
    // Ancestors multiply from the left, nearest first, so the root's rotation is applied last.
    for (const Object* p = o->Parent(); p; p = p->Parent()) r = Rotation::FromEuler(p->GetTransform().LocalEuler()) * r;
    return r;
}
} // namespace

Vec3 Transform::Euler() const {
    if (!m_owner->m_parent) {
        return {WrapDegrees(m_localEuler.x), WrapDegrees(m_localEuler.y), WrapDegrees(m_localEuler.z)};
    }
    return WorldRotation(m_owner).ToEuler();
}

void Transform::SetEuler(Vec3 e) {
    if (!m_owner->m_parent) {
        SetLocalEuler(e);
        return;
    }
    Rotation parent = WorldRotation(m_owner->m_parent);
    // World rotation is parent times local, and a rotation's transpose is its inverse.
    Rotation local = parent.Transposed() * Rotation::FromEuler(e);
    Vec3 le = local.ToEuler();
    // Keep 2D rotations free of x/y noise.
    if (std::fabs(e.x) < 1e-6f && std::fabs(e.y) < 1e-6f) {
        Vec3 pe = m_owner->m_parent->m_transform.Euler();
        // Plain subtraction replaces the matrix result: e.z = 30 under a parent at 90 gives -60,
        // wrapped to 300.
        if (std::fabs(pe.x) < 1e-4f && std::fabs(pe.y) < 1e-4f) le = {0, 0, WrapDegrees(e.z - pe.z)};
    }
    SetLocalEuler(le);
}

Vec3 Transform::LossyScale() const {
    Vec3 s = m_localScale;
    for (const Object* p = m_owner->m_parent; p; p = p->m_parent) s = Vec3::Scale(s, p->m_transform.m_localScale);
    return s;
}

Vec3 Transform::TransformDirection(Vec3 d) const { return WorldRotation(m_owner).Apply(d); }

Transform* Transform::Parent() const { return m_owner->m_parent ? &m_owner->m_parent->m_transform : nullptr; }

void Transform::SetParent(Transform* parent, bool keepWorld) {
    Object* newParent = parent ? parent->m_owner : nullptr;
    if (newParent == m_owner->m_parent) return;
    for (Object* p = newParent; p; p = p->m_parent)
        if (p == m_owner) return; // refuse to parent under a descendant
    // World values have to be read before the detach, while the old parent chain still defines
    // them.
    Vec3 worldPos = Position();
    Vec3 worldEuler = Euler();
    Vec3 lossy = LossyScale();
    World& world = m_owner->GetWorld();
    bool wasActive = m_owner->ActiveInHierarchy();
    // self owns the object between the two lists. m_parent must be updated before the world
    // setters below, which convert through it.
    std::unique_ptr<Object> self = world.DetachFromParent(WorldAccess{}, *m_owner);
    if (newParent) {
        m_owner->m_parent = newParent;
        newParent->m_children.push_back(std::move(self));
    } else {
        m_owner->m_parent = nullptr;
        world.AdoptRoot(WorldAccess{}, std::move(self));
    }
    if (keepWorld) {
        SetPosition(worldPos);
        SetEuler(worldEuler);
        Vec3 ps = newParent ? newParent->m_transform.LossyScale() : Vec3{1, 1, 1};
        // A parent scale near zero cannot be divided out, so the world scale then becomes the
        // local one. Otherwise 6 under a parent of 2 becomes 3.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        SetLocalScale({div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z)});
    }
    MarkDirty();
    if (wasActive != m_owner->ActiveInHierarchy()) world.RefreshActivation(WorldAccess{}, *m_owner);
}

int Transform::ChildCount() const { return static_cast<int>(m_owner->m_children.size()); }

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return &m_owner->m_children[static_cast<size_t>(index)]->m_transform;
}

Transform* Transform::Find(std::string_view path) const {
    Object* o = m_owner->FindDescendant(path);
    return o ? &o->m_transform : nullptr;
}

int Transform::SiblingIndex() const {
    auto& sib = m_owner->m_parent ? m_owner->m_parent->m_children : m_owner->GetWorld().MutableRoots(WorldAccess{});
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == m_owner) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& sib = m_owner->m_parent ? m_owner->m_parent->m_children : m_owner->GetWorld().MutableRoots(WorldAccess{});
    int cur = SiblingIndex();
    if (cur < 0) return;
    // index is the place after removal: in A, B, C, D, moving B to 2 gives A, C, B, D. Clamping
    // turns the huge value from SetAsLastSibling into the last place.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    // Moved out first, since erasing an element that still owns the object would destroy it.
    auto self = std::move(sib[static_cast<size_t>(cur)]);
    sib.erase(sib.begin() + cur);
    sib.insert(sib.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

} // namespace eng

#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class Object;

/// Position, rotation and scale of an object relative to its parent, and the derived world values.
/// World values are cached and recomputed when the object or one of its parents changes. The parent and
/// children are the owning object's; a Transform lives exactly as long as its object.
class Transform {
public:
    explicit Transform(Object& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return *m_owner; }

    /// Local position in the parent's space (world units); default (0, 0, 0).
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p);
    /// Local Euler rotation in degrees (z applied first, then x, then y); default (0, 0, 0).
    Vec3 LocalEuler() const { return m_localEuler; }
    void SetLocalEuler(Vec3 e);
    /// Local scale; default (1, 1, 1).
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s);

    /// World position (world units).
    Vec3 Position() const;
    /// Moves the object so that its world position is p.
    void SetPosition(Vec3 p);
    /// World Euler rotation in degrees, each in [0, 360).
    Vec3 Euler() const;
    /// Turns the object so that its world rotation is e (degrees).
    void SetEuler(Vec3 e);
    /// World rotation about z in degrees, in [0, 360) (the 2D angle).
    float RotationZ() const { return Euler().z; }
    /// Approximate world scale (product of the scales up the chain, signs kept).
    Vec3 LossyScale() const;

    /// Local-to-world matrix (cached).
    const Affine& LocalToWorld() const;
    /// Local point to world point.
    Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().Apply(p); }
    /// World point to local point.
    Vec3 InverseTransformPoint(Vec3 p) const { return LocalToWorld().Inverse().Apply(p); }
    /// Local direction to world direction (rotation only, no scale).
    Vec3 TransformDirection(Vec3 d) const;
    /// The object's x axis in world space (unit length).
    Vec3 Right() const { return TransformDirection({1, 0, 0}); }
    /// The object's y axis in world space (unit length).
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }

    /// Moves by a delta in world space.
    void Translate(Vec3 d) { SetPosition(Position() + d); }
    /// Turns by Euler degrees in local space (z only is the common 2D case).
    void Rotate(Vec3 eulerDeg) { SetLocalEuler(m_localEuler + eulerDeg); }

    /// The parent's transform, or nullptr for a root object.
    Transform* Parent() const;
    /// Re-parents; keepWorld keeps the world position, rotation and scale (default true).
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const;
    Transform* Child(int index) const;
    /// A descendant by name or "a/b" path relative to this object (inactive ones included).
    Transform* Find(std::string_view path) const;
    /// Position among the parent's children (or among root objects).
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    /// Set whenever the transform or a parent changes; cleared by whoever watches it.
    bool m_hasChanged = true;

    /// Marks the cached world matrix of this object and its descendants stale. Internal.
    void MarkDirty();

private:
    Object* m_owner;
    Vec3 m_localPosition{0, 0, 0};
    Vec3 m_localEuler{0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    mutable Affine m_world;
    mutable bool m_dirty = true;
};

} // namespace eng

#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

struct JointState;
class Rigidbody2D;

/// Base of the 2D joints. A joint ties the Rigidbody2D on its own object to connectedBody, or to a
/// fixed point of the world when connectedBody is empty. It needs a Rigidbody2D on its object (a
/// warning is logged once otherwise). Fields may be changed at any time; they take effect at the next
/// physics step or query. A joint whose connected body is destroyed holds on to the world instead.
class Joint2D : public Component {
    ENG_COMPONENT(Joint2D)
    /// Leaves the physics world if it is still in it.
    ~Joint2D() override;

    /// The other body; empty means the world.
    Ref<Rigidbody2D> connectedBody;
    /// Anchor on this object, in its local space (scale applies); default (0, 0).
    Vec2 anchor{0, 0};
    /// Anchor on the connected body's object in its local space, or a world point when connectedBody
    /// is empty; default (0, 0).
    Vec2 connectedAnchor{0, 0};
    /// Work out connectedAnchor when the joint is made so that it lies on `anchor`.
    bool autoConfigureConnectedAnchor = false;
    /// Let the two bodies collide with each other; default false.
    bool enableCollision = false;

    /// Declares the scene-file fields (named as the members) and operations.
    static void Reflect(TypeBuilder<Joint2D>& b);

    /// Internal to the physics module.
    JointState& State() const { return *m_state; }

protected:
    /// Only the concrete joints are made.
    Joint2D();
    /// Joins and leaves the physics world with the component (engine hooks; cannot be skipped).
    void EngineEnable() override;
    void EngineDisable() override;

private:
    std::unique_ptr<JointState> m_state;
};

} // namespace eng

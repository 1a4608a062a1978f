/*
 * Finds the body behind a hit, or nullptr once its collider is gone.
 */
#include "engine/physics/RaycastHit2D.h"

#include "engine/physics/Collider2D.h"

namespace eng {

Rigidbody2D* RaycastHit2D::Rigidbody() const {
    Collider2D* c = collider.Get();
    return c ? c->AttachedRigidbody() : nullptr;
}

} // namespace eng

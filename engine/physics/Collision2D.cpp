/*
 * Forwards object, tag and name queries to the other side's collider, so `collider` must be set
 * before any call.
 */
#include "engine/physics/Collision2D.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

namespace eng {

Object& Collision2D::GetObject() const { return collider->GetObject(); }
const std::string& Collision2D::Tag() const { return collider->GetObject().Tag(); }
const std::string& Collision2D::Name() const { return collider->GetObject().Name(); }

} // namespace eng

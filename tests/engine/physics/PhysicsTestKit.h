#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng::test {

/// Records the physics events its object receives as "enter:Name", "exit:Name", "hit:Name".
class ContactLog : public Component {
    ENG_COMPONENT(ContactLog)
    std::vector<std::string> events;
    Collision2D lastCollision;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& c) override;
    /// Events so far, then forgets them.
    std::vector<std::string> Take();
};

/// A rigid body setting for MakeBox: no body at all, or a body of a type.
enum class Body { None, Dynamic, Kinematic, Static };

/// An object at pos with a box collider of size (and a body unless None) and a ContactLog.
Object& MakeBox(World& world, const std::string& name, Vec2 pos, Vec2 size, Body body = Body::None, bool trigger = false);
/// The same with a circle collider.
Object& MakeCircle(World& world, const std::string& name, Vec2 pos, float radius, Body body = Body::None, bool trigger = false);
ContactLog& LogOf(Object& o);

} // namespace eng::test

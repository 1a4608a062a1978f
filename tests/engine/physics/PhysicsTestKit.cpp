/*
 * Builds the objects that physics tests work with and records the events they receive. MakeBox and
 * MakeCircle each place an object at z = 0, give it a body if asked, then a collider and a
 * ContactLog, which turns the engine's callbacks into short strings in order of arrival.
 */
#include "PhysicsTestKit.h"

#include "engine/physics/Collider2D.h"

namespace eng::test {

ENG_REGISTER(ContactLog);

void ContactLog::OnTriggerEnter2D(Collider2D& other) { events.push_back("enter:" + other.GetObject().Name()); }
void ContactLog::OnTriggerExit2D(Collider2D& other) { events.push_back("exit:" + other.GetObject().Name()); }
void ContactLog::OnCollisionEnter2D(const Collision2D& c) {
    events.push_back("hit:" + c.Name());
    lastCollision = c;
}

std::vector<std::string> ContactLog::Take() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the events and clears the log in one step.
    out.swap(events);
    return out;
}

namespace {
void AddBody(Object& o, Body body) {
    // Must come first: the conditional below would turn None into a static body.
    if (body == Body::None) return;
    auto* rb = o.AddComponent<Rigidbody2D>();
    rb->bodyType = body == Body::Dynamic ? BodyType::Dynamic : body == Body::Kinematic ? BodyType::Kinematic : BodyType::Static;
}
} // namespace

Object& MakeBox(World& world, const std::string& name, Vec2 pos, Vec2 size, Body body, bool trigger) {
    Object& o = world.CreateObject(name);
    o.GetTransform().SetPosition({pos.x, pos.y, 0});
    AddBody(o, body);
    auto* box = o.AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    o.AddComponent<ContactLog>();
    return o;
}

Object& MakeCircle(World& world, const std::string& name, Vec2 pos, float radius, Body body, bool trigger) {
    Object& o = world.CreateObject(name);
    o.GetTransform().SetPosition({pos.x, pos.y, 0});
    AddBody(o, body);
    auto* c = o.AddComponent<CircleCollider2D>();
    c->radius = radius;
    c->isTrigger = trigger;
    o.AddComponent<ContactLog>();
    return o;
}

// The object must have a ContactLog, as those from MakeBox and MakeCircle do; the pointer isn't
// checked.
ContactLog& LogOf(Object& o) { return *o.GetComponent<ContactLog>(); }

} // namespace eng::test

/*
 * Implements a scene object's tree lookups, its active flag and its component list. Lookups
 * compare names among direct children, and a path search repeats that one level at a time. Both
 * ways of adding a component by type or by pointer end in Attach, which sets the owner before the
 * world is told. Creation, destruction and activation changes are likewise passed on to the world.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace eng {

Object::Object(World& world, std::string name) : m_world(&world), m_name(std::move(name)) { world.CountObject(WorldAccess{}, 1); }

Object::~Object() {
    // Must come first: the components and children are destroyed after this body, and handles to
    // this object have to read as absent by then.
    Invalidate();
    m_world->CountObject(WorldAccess{}, -1);
}

void Object::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("layer out of range: " + std::to_string(layer));
        return;
    }
    m_layer = layer;
    m_transform.m_hasChanged = true;
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    m_world->RefreshActivation(WorldAccess{}, *this);
}

Object* Object::Child(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

Object* Object::Child(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_children.size()) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

// "a/b" takes "a" from the direct children, then "b" from that child's. An empty path never leaves
// this object and gives nullptr, while "a/" gives the same result as "a".
Object* Object::FindDescendant(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Object* next = cur->Child(part);
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Object*>(cur);
}

std::string Object::Path() const {
    std::string p = m_name;
    for (const Object* o = m_parent; o; o = o->m_parent) p = o->m_name + "/" + p;
    return p;
}

Component* Object::AddComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    if (!info || !info->create) {
        Log::Error("unknown component type: " + std::string(typeName));
        return nullptr;
    }
    return Attach(info->create());
}

Component* Object::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_object = this;
    m_components.push_back(std::move(component));
    m_world->OnComponentAttached(WorldAccess{}, *raw);
    return raw;
}

// index drops only on a match, so index 1 over [match, other, match] returns the third component.
Component* Object::GetComponent(const TypeInfo& type, int index) const {
    for (const auto& c : m_components)
        if (type.isInstance(c.get()) && index-- == 0) return c.get();
    return nullptr;
}

bool Object::SendMessage(std::string_view operation, const Value& argument) {
    bool any = false;
    // A call may add components: walk a snapshot.
    std::vector<Component*> snapshot;
    for (const auto& c : m_components) snapshot.push_back(c.get());
    for (Component* c : snapshot) {
        if (const OperationEntry* op = c->Type().FindOperation(operation)) {
            op->call(*c, argument);
            any = true;
        }
    }
    return any;
}

} // namespace eng

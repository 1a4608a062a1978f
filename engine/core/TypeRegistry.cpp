/*
 * Keeps component type descriptions for lookup by name or C++ type, and gives field errors a
 * readable location. Registration only stores a type and marks the registry dirty; the next lookup
 * merges inherited fields and operations, so bases and derived types may be added in either order.
 * Two helpers convert between a component and its index among matching components. Error contexts
 * form a per-thread chain that LogFieldError turns into a message prefix.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

const FieldEntry* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationEntry* TypeInfo::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

// m_byName owns the info and m_byType points at the same object. Types resolved earlier are not
// merged again when a later Add makes the registry dirty.
void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    m_byType[raw->type] = raw;
    m_byName[raw->name] = std::move(info);
    m_dirty = true;
}

void TypeRegistry::Resolve() {
    if (!m_dirty) return;
    m_dirty = false;
    // Merge bases into derived types, bases first; repeat until nothing changes.
    bool progress = true;
    // A derived type met before its base is resolved waits for a later pass. The loop ends once a
    // pass resolves nothing, so a missing base cannot keep it running.
    while (progress) {
        progress = false;
        for (auto& [name, info] : m_byName) {
            if (info->resolved) continue;
            if (info->baseType == std::type_index(typeid(void))) {
                info->resolved = true;
                progress = true;
                continue;
            }
            auto it = m_byType.find(info->baseType);
            if (it == m_byType.end() || !it->second->resolved) continue;
            std::vector<FieldEntry> fields = it->second->fields;
            std::vector<OperationEntry> ops = it->second->operations;
            for (auto& f : info->fields) {
                // A derived entry replaces the base entry of the same name and moves behind the
                // rest: base a, b with derived a, c gives b, a, c.
                std::erase_if(fields, [&](const FieldEntry& e) { return e.name == f.name; });
                fields.push_back(f);
            }
            for (auto& o : info->operations) {
                std::erase_if(ops, [&](const OperationEntry& e) { return e.name == o.name; });
                ops.push_back(o);
            }
            info->fields = std::move(fields);
            info->operations = std::move(ops);
            info->resolved = true;
            progress = true;
        }
    }
    // Types left over stay findable, but with only the fields and operations they declare
    // themselves.
    for (auto& [name, info] : m_byName)
        if (!info->resolved) Log::Error("component type " + name + " has an unregistered base");
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Resolve();
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Resolve();
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Resolve();
    std::vector<const TypeInfo*> out;
    for (auto& [n, i] : m_byName) out.push_back(i.get());
    return out;
}

namespace detail {
Object* ComponentOwner(const Component* c) { return &c->GetObject(); }

// index counts from 0 among matches only: in sprite, collider, sprite, a predicate for sprites and
// index 1 give the last component.
Component* FindComponentOfType(Object* o, const std::function<bool(Component*)>& is, int index) {
    int seen = 0;
    for (const auto& c : o->Components()) {
        if (is(c.get())) {
            if (seen == index) return c.get();
            ++seen;
        }
    }
    return nullptr;
}

int IndexAmongSameType(const Component* c, const std::function<bool(Component*)>& is) {
    int seen = 0;
    for (const auto& x : c->GetObject().Components()) {
        // Compared before counting, so c does not count itself and the result is the index
        // FindComponentOfType takes.
        if (x.get() == c) return seen;
        if (is(x.get())) ++seen;
    }
    return 0;
}

namespace {
thread_local const FieldErrorContext* t_fieldContext = nullptr;
} // namespace

FieldErrorContext::FieldErrorContext(std::string_view scene, const Object* object, std::string_view type, std::string_view field)
    : m_scene(scene), m_object(object), m_type(type), m_field(field), m_outer(t_fieldContext) {
    // This context becomes the innermost one and the destructor restores the outer one, so
    // contexts must end in reverse order of creation, on the thread that made them.
    t_fieldContext = this;
}

FieldErrorContext::~FieldErrorContext() { t_fieldContext = m_outer; }

std::string FieldErrorContext::Describe() {
    std::vector<const FieldErrorContext*> chain;
    for (const FieldErrorContext* c = t_fieldContext; c; c = c->m_outer) chain.push_back(c);
    std::string out;
    // The chain was collected from the innermost context, so it is walked backwards: an outer
    // scene Main and an inner type Door with field speed give "scene Main: Door.speed".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const FieldErrorContext& c = **it;
        std::string part;
        if (!c.m_scene.empty()) part += "scene " + std::string(c.m_scene);
        if (c.m_object) part += (part.empty() ? "" : " ") + c.m_object->Path();
        if (!c.m_type.empty() || !c.m_field.empty())
            part += (part.empty() ? "" : " ") + std::string(c.m_type) + (c.m_type.empty() ? "" : ".") + std::string(c.m_field);
        if (part.empty()) continue;
        out += (out.empty() ? "" : ": ") + part;
    }
    return out;
}

void LogFieldError(std::string_view what) {
    const std::string where = FieldErrorContext::Describe();
    Log::Warning(where.empty() ? std::string(what) : where + ": " + std::string(what));
}
} // namespace detail

} // namespace eng

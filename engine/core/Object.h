#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

namespace eng {

class World;
struct TypeInfo;

/// A scene object: a name, one tag, a layer, an active flag, a transform, an ordered list of
/// components and ordered children. The world owns root objects; an object owns its components and
/// children. Create objects through World, never directly.
class Object : public Handled {
public:
    Object(World& world, std::string name);
    ~Object() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    /// The tag; default "Untagged".
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    /// The layer, 0..31; default 0.
    int Layer() const { return m_layer; }
    void SetLayer(int layer);

    /// The object's own active flag (default true).
    bool ActiveSelf() const { return m_activeSelf; }
    /// Active and every parent active.
    bool ActiveInHierarchy() const;
    /// Activates or deactivates the object; components below get OnEnable / OnDisable at once.
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    World& GetWorld() const { return *m_world; }

    Object* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Object>>& Children() const { return m_children; }
    /// A direct child by name (inactive ones included), or nullptr.
    Object* Child(std::string_view name) const;
    /// A direct child by index, or nullptr.
    Object* Child(int index) const;
    /// A descendant by name or "a/b" path (inactive ones included), or nullptr.
    Object* FindDescendant(std::string_view path) const;
    /// "Root/Child/ThisObject".
    std::string Path() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    /// The first component of type T (or derived from it), or nullptr. Components pending destruction
    /// are still found until the end of the frame, as with objects.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    /// The index-th component (from 0) that is of the registered type or derived from it, or nullptr.
    /// The lookup by name that scene data, bindings and scripts use.
    Component* GetComponent(const TypeInfo& type, int index = 0) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    /// The first T on this object or a descendant (depth first, in order); inactive objects only when
    /// includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (const auto& ch : m_children)
            if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The first T on this object or a parent.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->m_parent)
            if (auto* p = o->GetComponent<T>()) return p;
        return nullptr;
    }

    /// Adds a component; when the object is active it gets Awake and OnEnable at once, and Start before
    /// its first frame.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds a component by registered type name; nullptr (and a log line) for an unknown type.
    Component* AddComponent(std::string_view typeName);
    /// Adds an already made component (the object takes ownership).
    Component* Attach(std::unique_ptr<Component> component);

    /// Which components a walk reaches (see ForEachLiveComponent).
    enum class Walk {
        ActiveAndEnabled, ///< pointer and input events: the component is enabled
        Attached,         ///< contacts: every component not being destroyed, enabled or not
    };
    /// Calls visit(Component&) on the components of this object, in order, from a snapshot taken first,
    /// so a handler may add, remove or switch off components (or the object) as the walk goes on. An
    /// object not active in the hierarchy gets no calls (with Walk::Attached, nor one being destroyed);
    /// a component is skipped when it has gone, is being destroyed or (ActiveAndEnabled) is disabled
    /// when its turn comes, and the walk ends when the object goes. visit may return false to stop;
    /// the result is false when it did.
    template <class F>
    bool ForEachLiveComponent(F&& visit, Walk walk = Walk::ActiveAndEnabled) {
        if (!ActiveInHierarchy() || (walk == Walk::Attached && m_destroyPending)) return true;
        std::vector<Ref<Component>> snapshot(m_components.size());
        for (size_t i = 0; i < m_components.size(); ++i) snapshot[i] = Ref<Component>(m_components[i].get());
        Ref<Object> self(this);
        for (const auto& r : snapshot) {
            Component* c = r.Get();
            if (!self) return true;
            if (!c || c->IsDestroyPending() || !ActiveInHierarchy()) continue;
            if (walk == Walk::ActiveAndEnabled && !c->IsActiveAndEnabled()) continue;
            if constexpr (std::is_same_v<std::invoke_result_t<F, Component&>, bool>) {
                if (!visit(*c)) return false;
            } else {
                visit(*c);
            }
        }
        return true;
    }

    /// Calls the operation on every component that has it; false when none has it.
    bool SendMessage(std::string_view operation, const Value& argument = {});

    /// Marked to survive scene loads (roots only; see World::MarkPersistent).
    bool IsPersistent() const { return m_persistent; }
    /// Destroy has been asked for and will be carried out at the end of the frame.
    bool IsDestroyPending() const { return m_destroyPending; }

private:
    friend class World;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : m_components)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (const auto& ch : m_children) ch->CollectInChildren<T>(out, includeInactive);
    }

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_persistent = false;
    bool m_destroyPending = false;
    Object* m_parent = nullptr;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<Object>> m_children;
};

} // namespace eng

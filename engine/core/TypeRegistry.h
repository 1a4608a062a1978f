#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

class Object;
class Component;

/// How object references inside fields are read and written. Loading resolves scene ids and paths;
/// instantiation maps references inside the copied tree onto the copy.
struct SerialContext {
    /// Reference text/JSON to object; nullptr when it does not resolve.
    std::function<Object*(const nlohmann::json&)> resolve;
    /// Object to reference JSON (null for none).
    std::function<nlohmann::json(const Object*)> encode;
};

/// Names for an enum's values in scene data; specialise with ENG_ENUM_NAMES. Without names, enums are
/// read and written as integers.
template <class E>
std::span<const std::string_view> EnumNames() {
    return {};
}

/// Declares the value names of enum E (in value order from 0), at global namespace scope.
#define ENG_ENUM_NAMES(E, ...)                                      \
    template <>                                                     \
    inline std::span<const std::string_view> eng::EnumNames<E>() {  \
        static constexpr std::string_view kNames[] = {__VA_ARGS__}; \
        return kNames;                                              \
    }

/// One serialised field: reads and writes it on an owner (a Component* for component types, the
/// struct itself for plain records) and reports the objects it refers to.
struct FieldEntry {
    std::string name;
    std::function<void(void* owner, const nlohmann::json&, SerialContext&)> read;
    std::function<nlohmann::json(const void* owner, SerialContext&)> write;
    std::function<void(const void* owner, std::vector<Object*>&)> collect;
};

template <class S>
class FieldList;

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Elem = T;
};
template <class T>
concept Reflected = requires(FieldList<T>& l) {
    T::Reflect(l);
};

Object* ComponentOwner(const Component* c);
Component* FindComponentOfType(Object* o, const std::function<bool(Component*)>& is, int index);
int IndexAmongSameType(const Component* c, const std::function<bool(Component*)>& is);
void LogFieldError(std::string_view what);

/// While one is alive, field errors say where they are: the scene being loaded, the object and the
/// field being read (any of them may be left empty). They nest; the text is made only for an error.
class FieldErrorContext {
public:
    FieldErrorContext(std::string_view scene, const Object* object, std::string_view type, std::string_view field);
    ~FieldErrorContext();
    FieldErrorContext(const FieldErrorContext&) = delete;
    FieldErrorContext& operator=(const FieldErrorContext&) = delete;
    /// "scene S: OBJECT/PATH Type.field" for the contexts alive now; empty when none.
    static std::string Describe();

private:
    std::string_view m_scene;
    const Object* m_object;
    std::string_view m_type, m_field;
    const FieldErrorContext* m_outer;
};

/// A JSON number as T: false (and out unchanged) when j is not a number or is not finite; a value
/// outside T's range is clamped to it with a log line (converting it would be undefined).
template <class T>
bool ReadNumber(const nlohmann::json& j, T& out) {
    static_assert(std::is_arithmetic_v<T>);
    double d = 0;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if constexpr (std::is_integral_v<T>) {
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                LogFieldError("number " + j.dump() + " is too large; clamped");
                out = std::numeric_limits<T>::max();
                return true;
            }
            out = static_cast<T>(u);
            return true;
        }
        d = static_cast<double>(u);
    } else if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if constexpr (std::is_integral_v<T>) {
            if (std::cmp_greater(i, std::numeric_limits<T>::max()) || std::cmp_less(i, std::numeric_limits<T>::min())) {
                LogFieldError("number " + j.dump() + " is out of range; clamped");
                out = std::cmp_greater(i, std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                         : std::numeric_limits<T>::min();
                return true;
            }
            out = static_cast<T>(i);
            return true;
        }
        d = static_cast<double>(i);
    } else if (j.is_number_float()) {
        d = j.get<double>();
    } else {
        return false;
    }
    if (!std::isfinite(d)) {
        LogFieldError("number " + j.dump() + " is not finite; ignored");
        return false;
    }
    const double lo = std::is_integral_v<T> ? static_cast<double>(std::numeric_limits<T>::min())
                                            : -static_cast<double>(std::numeric_limits<T>::max());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d < lo || d > hi) {
        LogFieldError("number " + j.dump() + " is out of range; clamped");
        d = d < lo ? lo : hi;
        if constexpr (std::is_integral_v<T>) {
            out = d < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
            return true;
        }
    }
    out = static_cast<T>(d);
    return true;
}

/// Element i of an array as a float; fallback (with a log line) when it is missing or not a number.
inline float FloatAt(const nlohmann::json& j, size_t i, float fallback) {
    float v = fallback;
    if (i < j.size() && ReadNumber(j[i], v)) return v;
    if (i < j.size()) LogFieldError("element " + std::to_string(i) + " is not a number: " + j[i].dump());
    return fallback;
}
} // namespace detail

/// Reads, writes and walks a value of type T in scene JSON.
template <class T>
struct FieldCodec {
    static void Read(const nlohmann::json& j, T& out, SerialContext& ctx);
    static nlohmann::json Write(const T& v, SerialContext& ctx);
    static void Collect(const T& v, std::vector<Object*>& out);
};

/// The fields of a type, in declaration order. For component types the owner pointer handed to the
/// entries is the Component*, so entries of a base class serve derived classes too.
template <class S>
class FieldList {
public:
    /// Declares a serialised field: `list.Field("speed", &Mover::speed)`. The member may belong to a
    /// base class of S.
    template <class C, class F>
    FieldList& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, S> || std::is_same_v<C, S>);
        FieldEntry e;
        e.name = std::move(name);
        e.read = [member](void* owner, const nlohmann::json& j, SerialContext& ctx) {
            FieldCodec<F>::Read(j, Cast<C>(owner)->*member, ctx);
        };
        e.write = [member](const void* owner, SerialContext& ctx) {
            return FieldCodec<F>::Write(Cast<C>(const_cast<void*>(owner))->*member, ctx);
        };
        e.collect = [member](const void* owner, std::vector<Object*>& out) {
            FieldCodec<F>::Collect(Cast<C>(const_cast<void*>(owner))->*member, out);
        };
        m_entries.push_back(std::move(e));
        return *this;
    }
    std::vector<FieldEntry>& Entries() { return m_entries; }
    const std::vector<FieldEntry>& Entries() const { return m_entries; }

    template <class C>
    static C* Cast(void* owner) {
        if constexpr (std::is_base_of_v<Component, S>) return static_cast<C*>(static_cast<Component*>(owner));
        else return static_cast<C*>(static_cast<S*>(owner));
    }

protected:
    std::vector<FieldEntry> m_entries;
};

/// An operation callable by name (scene bindings, delayed calls, SendMessage, activity callbacks).
struct OperationEntry {
    std::string name;
    std::function<void(Component&, const Value&)> call;
};

/// Everything the engine knows of a component type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; ///< null for abstract types
    std::vector<FieldEntry> fields;
    std::vector<OperationEntry> operations;
    std::function<bool(const Component*)> isInstance; ///< true for this type and types derived from it
    std::type_index baseType = typeid(void);          ///< registered base whose fields come first
    bool resolved = false;                            ///< base fields merged (done lazily by the registry)

    const FieldEntry* FindField(std::string_view n) const;
    const OperationEntry* FindOperation(std::string_view n) const;
};

/// Builds a component type's TypeInfo: fields (from FieldList) and operations.
template <class T>
class TypeBuilder : public FieldList<T> {
public:
    /// As FieldList::Field, returning the builder so fields and operations chain.
    template <class C, class F>
    TypeBuilder& Field(std::string name, F C::*member) {
        FieldList<T>::Field(std::move(name), member);
        return *this;
    }
    /// Declares an operation with no argument: `b.Op("Play", &Mover::Play)`.
    template <class C, class R>
    TypeBuilder& Op(std::string name, R (C::*fn)()) {
        m_ops.push_back({std::move(name), [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    /// Declares an operation with one argument (std::string, int, float or bool, by value or const&).
    template <class C, class R, class A>
    TypeBuilder& Op(std::string name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        m_ops.push_back({std::move(name), [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(ValueAs<Arg>(v)); }});
        return *this;
    }
    std::vector<OperationEntry>& Ops() { return m_ops; }

private:
    std::vector<OperationEntry> m_ops;
};

/// Every registered component type, by name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    /// Adds a type (called by ENG_REGISTER before main, in any order).
    void Add(std::unique_ptr<TypeInfo> info);
    const TypeInfo* Find(std::string_view name);
    const TypeInfo* Find(std::type_index type);
    std::vector<const TypeInfo*> All();

private:
    // Static registration order across files is unspecified, so a derived type's base may be added
    // after it: bases are merged into derived types on first look-up.
    void Resolve();
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
    bool m_dirty = false;
};

/// The TypeInfo of a registered type (registration runs before main; asserts when T is unregistered).
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(T)));
    assert(info && "component type not registered");
    return *info;
}

/// Registers T under name, taking Base's fields and operations first (Base = void for none).
template <class T, class Base = void>
bool RegisterType(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        info->baseType = typeid(Base);
    }
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
        TypeBuilder<T> b;
        T::Reflect(b);
        info->fields = std::move(b.Entries());
        info->operations = std::move(b.Ops());
    }
    TypeRegistry::Get().Add(std::move(info));
    return true;
}

/// Put in the class body of every component type; leaves the access at public.
#define ENG_COMPONENT(T)                                          \
public:                                                           \
    [[maybe_unused]] static constexpr const char* kTypeName = #T; \
    const ::eng::TypeInfo& Type() const override { return ::eng::TypeOf<T>(); }

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
/// Put once in the component's source file (at namespace scope of the type's namespace, or global with
/// a qualified name).
#define ENG_REGISTER(T) [[maybe_unused]] static const bool ENG_CONCAT(kRegistered_, __LINE__) = ::eng::RegisterType<T>(#T)
/// As ENG_REGISTER for a type that inherits the fields and operations of a registered base.
#define ENG_REGISTER_DERIVED(T, Base) \
    [[maybe_unused]] static const bool ENG_CONCAT(kRegistered_, __LINE__) = ::eng::RegisterType<T, Base>(#T)

// ---- codec implementation ----

template <class T>
void FieldCodec<T>::Read(const nlohmann::json& j, T& out, SerialContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number()) out = j.get<double>() != 0;
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_number_integer()) {
            int v = 0;
            auto names = EnumNames<T>();
            if (!detail::ReadNumber(j, v) || v < 0 || (!names.empty() && static_cast<size_t>(v) >= names.size()))
                detail::LogFieldError("enum value " + j.dump() + " is out of range");
            else out = static_cast<T>(v);
        } else if (j.is_string()) {
            auto names = EnumNames<T>();
            const auto s = j.get<std::string>();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == s) {
                    out = static_cast<T>(i);
                    return;
                }
            detail::LogFieldError("unknown enum value " + s);
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (j.is_boolean()) out = static_cast<T>(j.get<bool>());
        else if (!detail::ReadNumber(j, out) && !j.is_null()) detail::LogFieldError("not a number: " + j.dump());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) out = j.get<std::string>();
        else if (!j.is_null()) out = j.dump();
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        if (j.is_array() && j.size() >= 2) out = {detail::FloatAt(j, 0, out.x), detail::FloatAt(j, 1, out.y)};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        if (j.is_array() && j.size() >= 2)
            out = {detail::FloatAt(j, 0, out.x), detail::FloatAt(j, 1, out.y), j.size() > 2 ? detail::FloatAt(j, 2, 0.0f) : 0.0f};
    } else if constexpr (std::is_same_v<T, Color>) {
        if (j.is_array() && j.size() >= 3)
            out = {detail::FloatAt(j, 0, out.r), detail::FloatAt(j, 1, out.g), detail::FloatAt(j, 2, out.b),
                   j.size() > 3 ? detail::FloatAt(j, 3, 1.0f) : 1.0f};
        else if (j.is_string()) {
            // "#RRGGBB" or "#RRGGBBAA"
            std::string s = j.get<std::string>();
            if (!s.empty() && s[0] == '#') s.erase(0, 1);
            unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
            if (s.size() == 8) out = Color::Hex(static_cast<unsigned>(v >> 8), (v & 255) / 255.0f);
            else out = Color::Hex(static_cast<unsigned>(v));
        }
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if constexpr (std::is_same_v<Target, Object>) {
            out = Ref<Object>(ctx.resolve ? ctx.resolve(j) : nullptr);
        } else {
            int index = 0;
            if (j.is_object() && j.contains("index") && !detail::ReadNumber(j["index"], index))
                detail::LogFieldError("reference index is not a number: " + j["index"].dump());
            Object* o = ctx.resolve ? ctx.resolve(j) : nullptr;
            Component* c = o ? detail::FindComponentOfType(
                                   o, [](Component* x) { return dynamic_cast<Target*>(x) != nullptr; }, index)
                             : nullptr;
            out = Ref<Target>(static_cast<Target*>(c));
        }
    } else if constexpr (detail::IsVector<T>::value) {
        using Elem = typename detail::IsVector<T>::Elem;
        out.clear();
        if (!j.is_array()) return;
        out.reserve(j.size());
        for (const auto& e : j) {
            if constexpr (detail::Reflected<Elem>) {
                // A record's entry that is not an object would come out blank: it is left out.
                if (!e.is_object()) {
                    detail::LogFieldError("list entry is not an object, left out: " + e.dump().substr(0, 60));
                    continue;
                }
            }
            Elem v{};
            FieldCodec<Elem>::Read(e, v, ctx);
            out.push_back(std::move(v));
        }
    } else if constexpr (detail::Reflected<T>) {
        if (!j.is_object()) return;
        static const FieldList<T> fields = [] {
            FieldList<T> l;
            T::Reflect(l);
            return l;
        }();
        for (const auto& f : fields.Entries()) {
            auto it = j.find(f.name);
            if (it != j.end()) f.read(&out, *it, ctx);
        }
    } else {
        static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
    }
}

template <class T>
nlohmann::json FieldCodec<T>::Write(const T& v, SerialContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
        auto names = EnumNames<T>();
        auto i = static_cast<size_t>(v);
        if (i < names.size()) return std::string(names[i]);
        return static_cast<int>(v);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, nlohmann::json>) {
        return v;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return nlohmann::json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return nlohmann::json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Color>) {
        return nlohmann::json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        auto* p = v.Get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<Target, Object>) {
            return ctx.encode ? ctx.encode(p) : nlohmann::json();
        } else {
            const Component* c = p;
            nlohmann::json r = nlohmann::json::object();
            r["ref"] = ctx.encode ? ctx.encode(detail::ComponentOwner(c)) : nlohmann::json();
            r["index"] = detail::IndexAmongSameType(c, [](Component* x) { return dynamic_cast<Target*>(x) != nullptr; });
            return r;
        }
    } else if constexpr (detail::IsVector<T>::value) {
        using Elem = typename detail::IsVector<T>::Elem;
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<Elem>::Write(e, ctx));
        return a;
    } else if constexpr (detail::Reflected<T>) {
        static const FieldList<T> fields = [] {
            FieldList<T> l;
            T::Reflect(l);
            return l;
        }();
        nlohmann::json o = nlohmann::json::object();
        for (const auto& f : fields.Entries()) o[f.name] = f.write(&v, ctx);
        return o;
    } else {
        static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
    }
}

template <class T>
void FieldCodec<T>::Collect(const T& v, std::vector<Object*>& out) {
    if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        if (auto* p = v.Get()) {
            if constexpr (std::is_same_v<Target, Object>) out.push_back(p);
            else out.push_back(detail::ComponentOwner(p));
        }
    } else if constexpr (detail::IsVector<T>::value) {
        for (const auto& e : v) FieldCodec<typename detail::IsVector<T>::Elem>::Collect(e, out);
    } else if constexpr (detail::Reflected<T>) {
        static const FieldList<T> fields = [] {
            FieldList<T> l;
            T::Reflect(l);
            return l;
        }();
        for (const auto& f : fields.Entries()) f.collect(&v, out);
    } else {
        (void)v;
        (void)out;
    }
}

} // namespace eng

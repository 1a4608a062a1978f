#pragma once
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

/// Reaches the tint colour of whatever draws an object (a sprite, an armature, a world text; the UI
/// adds its images and texts), so fades and clip colour curves work on any of them. Each drawing
/// module registers its components once, at start-up; the first provider that answers for an object
/// wins, in registration order.
class ColorAccess {
public:
    /// A colour to read and write. Both functions are safe to call after the component is gone (they
    /// read white and write nothing).
    struct Accessor {
        std::function<Color()> get;
        std::function<void(Color)> set;
        Ref<Component> component; ///< the component that holds the colour
    };
    /// Answers for an object that has its kind of component; absent otherwise.
    using Provider = std::function<std::optional<Accessor>(Object&)>;

    /// Adds a provider (call before main, from a static initialiser, or at start-up).
    static void AddProvider(Provider provider);
    /// Adds a provider for component type T whose colour is the public member `member`.
    template <class T>
    static bool AddMember(Color T::*member) {
        AddProvider([member](Object& o) -> std::optional<Accessor> {
            T* c = o.GetComponent<T>();
            if (!c) return std::nullopt;
            Ref<T> r(c);
            return Accessor{[r, member] { return r ? r.Get()->*member : Color::White(); },
                            [r, member](Color v) {
                                if (T* p = r.Get()) p->*member = v;
                            },
                            Ref<Component>(c)};
        });
        return true;
    }
    /// Adds a provider for component type T through a getter and a setter.
    template <class T>
    static bool AddAccessors(Color (T::*getter)() const, void (T::*setter)(Color)) {
        AddProvider([getter, setter](Object& o) -> std::optional<Accessor> {
            T* c = o.GetComponent<T>();
            if (!c) return std::nullopt;
            Ref<T> r(c);
            return Accessor{[r, getter] { return r ? (r.Get()->*getter)() : Color::White(); },
                            [r, setter](Color v) {
                                if (T* p = r.Get()) (p->*setter)(v);
                            },
                            Ref<Component>(c)};
        });
        return true;
    }
    /// The colour of the object's first drawing component; absent when it has none.
    static std::optional<Accessor> Find(Object& object);
};

} // namespace eng

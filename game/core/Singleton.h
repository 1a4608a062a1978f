#pragma once
#include "engine/core/Object.h"
#include "engine/core/World.h"

/// Base of components of which the game wants one: Instance finds the first active T in the loaded
/// scenes, or makes an object named after the class with a T on it. The instance stays in the scene it
/// was found or made in unless the class applies the persistent rule itself (see ApplyPersistentRule).
template <class T>
class Singleton : public eng::Component {
public:
    /// The instance; never absent after the call (needs a current world).
    static T* Instance() {
        if (!s_instance) s_instance = eng::Ref<T>(eng::World::Current()->FindComponent<T>());
        if (!s_instance) {
            eng::Object& o = eng::World::Current()->CreateObject(T::kTypeName);
            s_instance = eng::Ref<T>(o.AddComponent<T>());
        }
        return s_instance.Get();
    }
    /// True while the cached instance is alive.
    static bool exists() { return static_cast<bool>(s_instance); }

protected:
    /// Destroys the cached instance's component (not its object) and forgets it.
    void RemoveInstance() {
        if (T* t = s_instance.Get()) GetWorld().Destroy(*t);
        s_instance.Reset();
    }
    /// For classes kept across scene loads: when another instance already exists, destroy this object
    /// and return false; otherwise mark this object persistent and return true. Call when created.
    bool ApplyPersistentRule() {
        T* inst = Instance();
        if (&inst->GetObject() != &GetObject()) {
            GetWorld().Destroy(GetObject());
            return false;
        }
        GetWorld().MarkPersistent(GetObject());
        return true;
    }

private:
    inline static eng::Ref<T> s_instance;
};

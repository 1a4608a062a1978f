#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

class Handled;

/// Shared between a target and every handle to it; the target clears it when it is destroyed.
struct HandleBlock {
    Handled* target = nullptr;
};

/// Base of everything a handle can point at (objects and components). Not copyable: the identity of a
/// target is its block.
class Handled {
public:
    Handled() : m_block(std::make_shared<HandleBlock>(HandleBlock{this})) {}
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    virtual ~Handled() { m_block->target = nullptr; }

    /// The block handles share; internal to Ref.
    const std::shared_ptr<HandleBlock>& Block() const { return m_block; }

protected:
    /// Makes every handle read as absent from now on (called when destruction is carried out).
    void Invalidate() { m_block->target = nullptr; }

private:
    std::shared_ptr<HandleBlock> m_block;
};

/// A handle to an object or component: reads as absent (false, Get() == nullptr) once its target has
/// been destroyed. Copy freely; never keep a raw pointer past the call that received it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// A handle to p (absent when p is null).
    Ref(T* p) {
        if (p) m_block = static_cast<const Handled*>(p)->Block();
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& o) : m_block(o.RawBlock()) {}

    /// The target, or nullptr once it is destroyed.
    T* Get() const {
        if (!m_block || !m_block->target) return nullptr;
        return static_cast<T*>(m_block->target);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing an absent handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    /// Two handles are equal when they name the same target (two absent handles are equal too).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { m_block.reset(); }

    const std::shared_ptr<HandleBlock>& RawBlock() const { return m_block; }

private:
    std::shared_ptr<HandleBlock> m_block;
};

/// A handle to a target of a more derived type, or an absent handle when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

} // namespace eng

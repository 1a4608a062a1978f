#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

/// A list of C++ listeners (a button's onClick, a toggle's onValueChanged). Listeners run in the order
/// they were added. One added while the event is being invoked runs from the next invocation; one
/// removed while it is being invoked does not run if it has not yet. A listener added with an owner is
/// dropped once the owner (an object or component) is destroyed, so a callback that uses its owner
/// never runs after it is gone.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns an id for RemoveListener (never 0).
    int AddListener(Listener listener) { return Add(std::move(listener), nullptr); }
    /// Adds a listener that lives only as long as owner.
    int AddListener(const Handled& owner, Listener listener) { return Add(std::move(listener), owner.Block()); }
    /// Removes a listener by id (an unknown id is ignored).
    void RemoveListener(int id) {
        for (auto& e : m_entries)
            if (e->id == id) e->removed = true;
        Compact();
    }
    /// Removes every listener.
    void RemoveAllListeners() {
        for (auto& e : m_entries) e->removed = true;
        Compact();
    }
    /// Listeners still registered (those whose owner is gone are not counted).
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& e : m_entries)
            if (!e->removed && e->Alive()) ++n;
        return n;
    }
    /// Calls every listener with args.
    void Invoke(Args... args) {
        ++m_invoking;
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Entry> e = m_entries[i]; // the list may grow while a listener runs
            if (e->removed || !e->Alive()) continue;
            e->listener(args...);
        }
        --m_invoking;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener listener;
        std::shared_ptr<HandleBlock> owner; // null: no owner
        bool hasOwner;
        bool removed = false;
        bool Alive() const { return !hasOwner || (owner && owner->target); }
    };
    int Add(Listener listener, std::shared_ptr<HandleBlock> owner) {
        const int id = ++m_nextId;
        const bool hasOwner = owner != nullptr;
        m_entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), std::move(owner), hasOwner}));
        return id;
    }
    void Compact() {
        if (m_invoking > 0) return;
        std::erase_if(m_entries, [](const std::shared_ptr<Entry>& e) { return e->removed || !e->Alive(); });
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_nextId = 0;
    int m_invoking = 0;
};

} // namespace eng

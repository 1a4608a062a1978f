#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

/// A brush-stroke event with a world position. Subscribers are called in the order they were added;
/// Add returns a token for Remove.
class DrawEvent {
public:
    using DrawHandler = std::function<void(eng::Vec3 pos)>;

    int Add(DrawHandler handler) {
        m_handlers.emplace_back(++m_next, std::move(handler));
        return m_next;
    }
    void Remove(int token) {
        std::erase_if(m_handlers, [token](const auto& h) { return h.first == token; });
    }
    void Invoke(eng::Vec3 pos) const {
        // A copy, so that a handler may add or remove handlers.
        auto handlers = m_handlers;
        for (const auto& h : handlers) h.second(pos);
    }
    bool Empty() const { return m_handlers.empty(); }

private:
    std::vector<std::pair<int, DrawHandler>> m_handlers;
    int m_next = 0;
};

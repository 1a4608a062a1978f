/*
 * Keeps one shared list of enabled renderers, which Live() hands out: enabling adds a renderer,
 * disabling or destroying removes it, and m_listed makes a repeat of either harmless.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

ENG_REGISTER(Renderer);

namespace {
std::vector<Renderer*>& LiveList() {
    static std::vector<Renderer*> list;
    return list;
}
uint64_t g_nextCreation = 0;
} // namespace

Renderer::Renderer() : m_creation(g_nextCreation++) {}

Renderer::~Renderer() { Unlist(); }

void Renderer::Reflect(TypeBuilder<Renderer>& b) {
    b.Field("sortingLayer", &Renderer::sortingLayer).Field("sortingOrder", &Renderer::sortingOrder);
}

const std::vector<Renderer*>& Renderer::Live() { return LiveList(); }

void Renderer::EngineEnable() {
    if (m_listed) return;
    LiveList().push_back(this);
    m_listed = true;
}

void Renderer::EngineDisable() { Unlist(); }

void Renderer::Unlist() {
    if (!m_listed) return;
    auto& list = LiveList();
    auto it = std::find(list.begin(), list.end(), this);
    // The last entry fills the gap, so nothing is shifted but the order changes: [A, B, C] without
    // A becomes [C, B].
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
    m_listed = false;
}

} // namespace eng

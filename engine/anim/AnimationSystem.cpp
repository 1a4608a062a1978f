#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimatedComponent.h"

namespace eng {

void AnimationSystem::OnAnimate(World&, float dt) {
    // Animate may call back into game code (event listeners) that enables or disables components:
    // index over the entries present at the start, and compact afterwards.
    const size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        AnimatedComponent* c = m_components[i].Get();
        if (c && c->IsActiveAndEnabled() && !c->IsDestroyPending()) c->Animate(dt);
    }
    if (m_hasGaps || std::any_of(m_components.begin(), m_components.end(), [](const auto& r) { return !r; })) {
        std::erase_if(m_components, [](const auto& r) { return !r; });
        m_hasGaps = false;
    }
}

void AnimationSystem::Add(AnimatedComponent& component) { m_components.emplace_back(&component); }

void AnimationSystem::Remove(AnimatedComponent& component) {
    for (auto& r : m_components)
        if (r.Get() == &component) {
            r.Reset();
            m_hasGaps = true;
        }
}

size_t AnimationSystem::Count() const {
    return static_cast<size_t>(
        std::count_if(m_components.begin(), m_components.end(), [](const auto& r) { return static_cast<bool>(r); }));
}

} // namespace eng

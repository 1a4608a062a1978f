/*
 * Advances the shared tween cores once per animation phase and erases the done ones afterwards.
 * Add lists a core and returns a Tween built on the same core, so handle and system act on one
 * state. Killing goes through such handles and leaves the list alone, which is why the queries
 * skip cores that are done but still listed.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>

#include "engine/core/World.h"

namespace eng {

void TweenSystem::OnAnimate(World& world, float dt) {
    const float unscaledDt = world.Time().unscaledDeltaTime;
    // Callbacks may add tweens (the vector may grow and move): index, and hold each core while it runs.
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::TweenCore> core = m_tweens[i];
        core->Advance(core->unscaled ? unscaledDt : dt);
    }
    // Erasing waits for the loop to end, since removing a core midway would shift the indices that
    // n was counted for.
    std::erase_if(m_tweens, [](const auto& c) { return c->Done(); });
}

Tween TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
    if (core) m_tweens.push_back(core);
    return Tween(std::move(core));
}

int TweenSystem::KillAll(const Object& target, bool complete) {
    // Snapshot: completion callbacks may start or kill other tweens.
    std::vector<std::shared_ptr<detail::TweenCore>> hits;
    for (const auto& c : m_tweens)
        if (!c->Done() && c->hasTarget && c->target.Get() == &target) hits.push_back(c);
    for (auto& c : hits) Tween(c).Kill(complete);
    // Counts the snapshot, so a tween ended by an earlier callback of this loop is still included.
    return static_cast<int>(hits.size());
}

int TweenSystem::KillAll(bool complete) {
    std::vector<std::shared_ptr<detail::TweenCore>> hits;
    for (const auto& c : m_tweens)
        if (!c->Done()) hits.push_back(c);
    for (auto& c : hits) Tween(c).Kill(complete);
    return static_cast<int>(hits.size());
}

bool TweenSystem::IsTweening(const Object& target) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [&](const auto& c) { return !c->Done() && c->hasTarget && c->target.Get() == &target; });
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& c) { return !c->Done(); }));
}

} // namespace eng

/*
 * Keeps a component's place in the world's AnimationSystem in step with its live state; m_listed
 * stops repeated calls from adding or removing it twice.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace eng {

void AnimatedComponent::EngineEnable() {
    if (m_listed) return;
    GetWorld().Sys<AnimationSystem>().Add(*this);
    m_listed = true;
}

void AnimatedComponent::EngineDisable() {
    if (!m_listed) return;
    if (auto* sys = GetWorld().FindSys<AnimationSystem>()) sys->Remove(*this);
    m_listed = false;
}

} // namespace eng

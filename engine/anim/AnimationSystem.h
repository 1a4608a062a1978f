#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace eng {

class AnimatedComponent;

/// Moves every live armature and clip animation on in the animation phase of the frame, after the
/// tweens, in the order they became live. Made on first use by the components themselves.
class AnimationSystem : public System {
public:
    void OnAnimate(World& world, float dt) override;
    /// After TweenSystem (-10).
    int Order() const override { return 0; }

    /// Lists a component (AnimatedComponent does this when it becomes live).
    void Add(AnimatedComponent& component);
    /// Unlists it (when it stops being live); safe during the animation phase.
    void Remove(AnimatedComponent& component);
    /// Components listed now.
    size_t Count() const;

private:
    std::vector<Ref<AnimatedComponent>> m_components;
    bool m_hasGaps = false;
};

} // namespace eng

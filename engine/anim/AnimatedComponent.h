#pragma once
#include "engine/core/Component.h"

namespace eng {

/// Base of components that the animation phase of the frame moves on (armatures, clip animations).
/// While live (enabled on an active object) it is listed with the world's AnimationSystem, which calls
/// Animate once per frame after the tweens.
class AnimatedComponent : public Component {
public:
    /// Advances the animation by dt seconds of scaled frame time (the component applies its own speed).
    virtual void Animate(float dt) = 0;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    bool m_listed = false;
};

} // namespace eng

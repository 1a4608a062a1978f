#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/MessageCenter.h"

/// The sparkle of a finished level: on every "FINISH_LEVEL" it plays, one second later, the sound
/// "闪亮1" and the particle system the message names (Value[0]; the first one when the message comes
/// without an entity).
class OnFinishControl : public eng::Component {
    ENG_COMPONENT(OnFinishControl)
    /// Seconds from the message to the sparkle.
    static constexpr float kDelay = 1.0f;

    std::vector<eng::Ref<eng::ParticleSystem>> _particles;

    static void Reflect(eng::TypeBuilder<OnFinishControl>& b);
    void Awake() override;

    void OnFinishLevel(const MessageEntity* msg);

private:
    MessageCenter::Subscription m_onFinish;
};

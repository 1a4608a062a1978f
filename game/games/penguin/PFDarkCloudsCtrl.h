#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/MessageCenter.h"

/// The sun of the penguin puzzle: started once by "OnCreateAcidRain", it waits 3 s, then crosses the sky
/// from x -15 to x 15 at 3 units a second, raining sunlight particles; past x 15 the level is won.
class PFDarkCloudsCtrl : public eng::Component {
    ENG_COMPONENT(PFDarkCloudsCtrl)
    static constexpr float kStartX = -15, kEndX = 15, kHeight = 5;
    /// Units per second.
    static constexpr float kSpeed = 3;
    static constexpr float kStartDelay = 3;
    static constexpr float kFirstRain = 1, kRainEvery = 0.2f;
    /// Seconds a particle lives.
    static constexpr float kParticleLife = 4;

    /// The sunlight particle ("阳光粒子"); its copies are "阳光粒子(Clone)".
    eng::Ref<eng::Object> _acidRain;
    bool _isMove = false;
    /// Spawn offsets from the sun's position.
    std::vector<eng::Vec3> pos{{-1, -0.4f, 0}, {0, 0, 0}, {1, 0.4f, 0}};
    eng::Ref<eng::ParticleSystem> _teXiao;
    bool _isCreateAcidRain = false;

    static void Reflect(eng::TypeBuilder<PFDarkCloudsCtrl>& b);
    void Start() override;
    void Update() override;
    void OnCreateAcidRain(const MessageEntity* msgEntity);
    /// One spawn: a particle at each offset.
    void CreateAcidRain();

private:
    eng::Sequence Rise();
    MessageCenter::Subscription m_onRain;
};

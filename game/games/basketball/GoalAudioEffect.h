#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// The basket's net: plays the swish once, when the first ball passes through it.
class GoalAudioEffect : public eng::Component {
    ENG_COMPONENT(GoalAudioEffect)
    bool _isPlay = false;

    static void Reflect(eng::TypeBuilder<GoalAudioEffect>& b);
    void OnTriggerEnter2D(eng::Collider2D& other) override;
};

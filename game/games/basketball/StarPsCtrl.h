#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

/// The stars of a quick finish: plays its particle systems one after another, half a second apart.
class StarPsCtrl : public eng::Component {
    ENG_COMPONENT(StarPsCtrl)
    static constexpr float kInterval = 0.5f;
    std::vector<eng::Ref<eng::ParticleSystem>> _psStars;

    static void Reflect(eng::TypeBuilder<StarPsCtrl>& b);
    void Start() override;

private:
    eng::Sequence PlayInTurn();
};

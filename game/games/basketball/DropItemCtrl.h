#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// One item sprayed out of a ball: it removes itself 2 seconds after it is made.
class DropItemCtrl : public eng::Component {
    ENG_COMPONENT(DropItemCtrl)
    static constexpr float kLifetime = 2.0f;

    static void Reflect(eng::TypeBuilder<DropItemCtrl>& b);
    void Start() override;
};

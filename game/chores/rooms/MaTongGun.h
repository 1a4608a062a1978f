#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// The brush standing in its holder: a press on it makes its picture vanish (colour 0, 0, 0, 0), so the
/// brush under the finger takes over.
class MaTongGun : public eng::Component {
    ENG_COMPONENT(MaTongGun)
    static void Reflect(eng::TypeBuilder<MaTongGun>&) {}

protected:
    void OnMouseDown() override;
};

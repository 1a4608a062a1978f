#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

/// Puts the language's pictures on the pill game's seven images: best distance, the end-of-run panel,
/// the pause title, the three power-ups and the shop panel.
class PillIsChanese : public eng::Component {
    ENG_COMPONENT(PillIsChanese)
    std::vector<eng::Ref<eng::Image>> images;

    static void Reflect(eng::TypeBuilder<PillIsChanese>& b) { b.Field("images", &PillIsChanese::images); }
    void Start() override;
};

#pragma once
#include "engine/core/TypeRegistry.h"

/// Marks a screen during which promotion pop-ups may appear: "LoadMoreOfUs_Open" when its object shows,
/// "LoadMoreOfUs_Close" when it hides.
class UINotifier : public eng::Component {
    ENG_COMPONENT(UINotifier)
    static void Reflect(eng::TypeBuilder<UINotifier>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

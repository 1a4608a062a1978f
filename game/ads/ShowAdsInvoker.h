#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// A marker component with no fields and no behaviour, kept so that scenes that carry it still load.
class ShowAdsInvoker : public eng::Component {
    ENG_COMPONENT(ShowAdsInvoker)
};

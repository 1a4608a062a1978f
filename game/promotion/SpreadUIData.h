#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/promotion/SpreadUINode.h"

/// The content of a channel's promotion list file: the promoted apps in display order.
struct SpreadUIData {
    std::vector<SpreadUINode> SpreadUIList;

    static void Reflect(eng::FieldList<SpreadUIData>& l) { l.Field("SpreadUIList", &SpreadUIData::SpreadUIList); }
};

#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

/// One promoted app of the channel list: its names in both languages, its store package and its icon.
struct SpreadUINode {
    /// The Chinese name; also the object name under which its button is found on a click.
    std::string Name;
    /// The English name.
    std::string GlobalName;
    /// The Android package name handed to the activity's "RateUs".
    std::string Packname;
    /// The icon sprite's name, loaded from "Sprite/" + Sprite.
    std::string Sprite;

    static void Reflect(eng::FieldList<SpreadUINode>& l) {
        l.Field("Name", &SpreadUINode::Name)
            .Field("GlobalName", &SpreadUINode::GlobalName)
            .Field("Packname", &SpreadUINode::Packname)
            .Field("Sprite", &SpreadUINode::Sprite);
    }
};

#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

/// One hint picture and how it is laid: the sprite's resource path, its pivot (normalised, the point
/// put on the hint's spot) and its turn in degrees, so that every picture reads the same way
/// unturned: arrows pointing down, the finger pointing up.
struct TipSprite {
    std::string sprite;
    eng::Vec2 pivot{0.5f, 0.5f};
    float angle = 0;

    static void Reflect(eng::FieldList<TipSprite>& l) {
        l.Field("sprite", &TipSprite::sprite).Field("pivot", &TipSprite::pivot).Field("angle", &TipSprite::angle);
    }
};

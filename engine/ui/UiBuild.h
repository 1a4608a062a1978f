#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace eng {

class Image;
class Object;
class RectTransform;

/// Small steps for UI built in code (stand-in cards and panels made at run time rather than from scene
/// data): place an object in its parent's rectangle, give it a label or a picture.
class UiBuild {
public:
    /// The object's rectangle (added when missing), anchored at one point of its parent: anchor and
    /// pivot normalised, position and size in canvas units.
    static RectTransform& Place(Object& o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
    /// A text that shrinks to fit (down to 60 % of size) and lets touches through.
    static Text& Label(Object& o, std::string text, float size, Color color, TextAnchor alignment = TextAnchor::MiddleCenter);
    /// A picture by resource path that lets touches through.
    static Image& Picture(Object& o, std::string_view sprite);
};

} // namespace eng

#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

/// Clips everything below its object (not the object's own graphics) to its rectangle: only the parts
/// inside are drawn, and only those parts catch the pointer. The clip is the screen-aligned box around
/// the rectangle, so keep masked areas unrotated. Masks nest (the clips intersect).
class RectMask : public Component {
    ENG_COMPONENT(RectMask)

    /// The clip rectangle in screen pixels (origin bottom-left).
    Rect ScreenClip();
};

} // namespace eng

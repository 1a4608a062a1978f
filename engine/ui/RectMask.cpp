/*
 * Turns a mask's possibly rotated rectangle into the smallest upright screen box that holds its
 * four corners.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace eng {

ENG_REGISTER(RectMask);

Rect RectMask::ScreenClip() {
    RectTransform* rt = GetObject().GetComponent<RectTransform>();
    // Without a RectTransform the box is so huge that it clips nothing in practice.
    if (!rt) return {-1e30f, -1e30f, 2e30f, 2e30f};
    const auto c = rt->GetScreenCorners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace eng

#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER(Graphic);

void Graphic::Reflect(TypeBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget).Op("SetAlpha", &Graphic::SetAlpha);
}

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    if (auto* rt = GetRectTransform()) return rt->GetCanvas();
    return nullptr;
}

bool Graphic::ContainsScreenPoint(Vec2 screenPoint) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return false;
    // A graphic scaled to nothing (a folded-away button) covers no point: the inverse of its degenerate
    // transform would map every point into its rectangle and let it catch every tap on the screen.
    const Vec3 scale = rt->GetTransform().LossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    return rt->RectangleContainsScreenPoint(screenPoint);
}

PixelTransform Graphic::ScreenToOutput(const RenderContext& context, const Affine& m) {
    PixelTransform t;
    t.origin = {m.m[0][3], static_cast<float>(context.Height()) - m.m[1][3]};
    t.ax = {m.m[0][0], -m.m[1][0]};
    t.ay = {m.m[0][1], -m.m[1][1]};
    return t;
}

} // namespace eng

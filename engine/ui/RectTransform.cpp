/*
 * Lays out rectangles on demand from anchors, pivot and sizeDelta. Queries that need current
 * geometry go through Refresh, which climbs the parents first and then runs LayoutIn on the way
 * back down, since each level needs its parent's finished rectangle. A layout leaves its result in
 * two places: m_rect, in local space, and the Transform's local position, from which world and
 * screen points are derived.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace eng {

ENG_REGISTER(RectTransform);

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
} // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Reads the rectangle of the last layout without refreshing it, so the caller must have laid the
// object out already.
Rect RectTransform::RectOf(Object& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->m_rect;
    if (auto* canvas = object.GetComponent<Canvas>()) return canvas->LocalRect();
    return {};
}

// Example: parent {-50, -50, 100, 100}, anchors 0 and 1, pivot 0.5, sizeDelta -20 give size 80,
// reference 0 and m_rect {-40, -40, 80, 80}.
void RectTransform::LayoutIn(const Rect& parentRect) {
    const Vec2 pmin = parentRect.Min();
    const Vec2 psize = parentRect.Size();
    const Vec2 amin = pmin + Mul(psize, anchorMin);
    const Vec2 amax = pmin + Mul(psize, anchorMax);
    const Vec2 size = (amax - amin) + sizeDelta;
    const Vec2 reference = amin + Mul(amax - amin, pivot);

    Transform& t = GetTransform();
    const Vec3 lp = t.LocalPosition();
    // Someone moved the Transform since the last layout (a tween, a re-parent): keep that move.
    if (m_hasWritten && (lp.x != m_written.x || lp.y != m_written.y)) anchoredPosition += lp.XY() - m_written;
    const Vec2 pos = reference + anchoredPosition;
    // The pivot is the local origin, so rotation and scale turn about it.
    m_rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (lp.x != pos.x || lp.y != pos.y) t.SetLocalPosition({pos.x, pos.y, lp.z});
    // The next layout compares against this: written x 10, found at 15, adds 5 to
    // anchoredPosition.x.
    m_written = pos;
    m_hasWritten = true;
}

void RectTransform::Refresh() {
    Object& self = GetObject();
    // A root canvas supplies its own rectangle, which ends the climb; its anchors are ignored.
    if (auto* canvas = self.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        canvas->PlaceObject();
        m_rect = canvas->LocalRect();
        return;
    }
    Object* parent = self.Parent();
    Rect parentRect;
    if (parent) {
        if (auto* prt = parent->GetComponent<RectTransform>()) {
            prt->Refresh();
            parentRect = prt->m_rect;
        } else if (auto* canvas = parent->GetComponent<Canvas>()) {
            if (Canvas* root = canvas->RootCanvas(); root == canvas) canvas->PlaceObject();
            parentRect = canvas->LocalRect();
        }
    }
    LayoutIn(parentRect);
}

Rect RectTransform::GetRect() {
    Refresh();
    return m_rect;
}

void RectTransform::SetSize(Vec2 size) {
    Refresh();
    const Vec2 current = m_rect.Size();
    // The anchor span stays fixed, so the difference goes into sizeDelta: span 100, sizeDelta -20,
    // wanted 120 makes it 20.
    sizeDelta += size - current;
    Refresh();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
    Refresh();
    const Affine& m = GetTransform().LocalToWorld();
    // Corner order is bottom-left, top-left, top-right, bottom-right in local space.
    const Rect& r = m_rect;
    return {m.Apply({r.x, r.y, 0}), m.Apply({r.x, r.y + r.height, 0}), m.Apply({r.x + r.width, r.y + r.height, 0}),
            m.Apply({r.x + r.width, r.y, 0})};
}

std::array<Vec2, 4> RectTransform::GetScreenCorners() {
    const auto w = GetWorldCorners();
    return {w[0].XY(), w[1].XY(), w[2].XY(), w[3].XY()};
}

Vec2 RectTransform::ScreenCenter() {
    Refresh();
    const Vec2 c = m_rect.Center();
    return GetTransform().TransformPoint({c.x, c.y, 0}).XY();
}

Vec2 RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint) {
    Refresh();
    return GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0}).XY();
}

bool RectTransform::RectangleContainsScreenPoint(Vec2 screenPoint) {
    return GetRect().Contains(ScreenPointToLocalPoint(screenPoint));
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    // Keeps climbing past nested canvases, so the topmost one wins.
    for (Object* o = &GetObject(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

} // namespace eng

/*
 * Sizes, lays out and draws a UI tree in screen pixels. A root canvas centres and scales its
 * object, rectangles are then laid out from parent to child, and a depth-first walk gathers the
 * graphics with their clips. Drawing and hit testing share that walk, so what is seen on top is
 * also hit first. Enabling registers the canvas with the event system and, for a root, an overlay
 * with the render system; a nested canvas is laid out and drawn by its root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace eng {

ENG_REGISTER(Canvas);

namespace {
constexpr float kHuge = 1e30f;
constexpr Rect kUnclipped{-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};

// Only x is tested: Intersect keeps the larger left edge, so a mask at an ordinary position moves
// it above -kHuge.
bool IsUnclipped(const Rect& r) { return r.x <= -kHuge; }

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    // Rectangles that do not meet get a width or height of 0, never a negative one; Draw skips
    // such entries.
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Parents go before children, since each child is laid out in its parent's rectangle. An inactive
// object is skipped with its whole subtree.
void LayoutChildren(Object& parent) {
    const Rect parentRect = RectTransform::RectOf(parent);
    for (const auto& child : parent.Children()) {
        if (!child->ActiveSelf()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) rt->LayoutIn(parentRect);
        LayoutChildren(*child);
    }
}

void Collect(Object& o, const Rect& clip, std::vector<Canvas::GraphicEntry>& out) {
    for (const auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) out.push_back({g, clip});
    // A mask narrows the clip for the children only; graphics on the mask's own object keep the
    // outer clip. Nested masks intersect.
    Rect inner = clip;
    if (auto* mask = o.GetComponent<RectMask>(); mask && mask->Enabled()) inner = Intersect(clip, mask->ScreenClip());
    for (const auto& child : o.Children())
        if (child->ActiveSelf()) Collect(*child, inner, out);
}
} // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& b) {
    b.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1.0f;
    const Vec2 screen = Screen::Size();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    if (scaleMode == CanvasScaleMode::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending the logarithms gives a geometric mean: at twice the reference width and equal
    // height, w is 1 and h is 0, so a match of 0.5 gives 2^0.5, about 1.41.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::Size() const { return Screen::Size() / ScaleFactor(); }

Rect Canvas::LocalRect() const {
    const Vec2 s = Size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

bool Canvas::IsRootCanvas() const {
    for (Object* o = GetObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* found = this;
    for (Object* o = GetObject().Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::PlaceObject() {
    if (!IsRootCanvas()) {
        if (auto* rt = GetObject().GetComponent<RectTransform>()) rt->Refresh();
        return;
    }
    Transform& t = GetTransform();
    const float s = ScaleFactor();
    const Vec2 centre = Screen::Size() * 0.5f;
    if (!t.Parent()) {
        const Vec3 lp = t.LocalPosition();
        if (lp.x != centre.x || lp.y != centre.y) t.SetLocalPosition({centre.x, centre.y, lp.z});
        if (t.LocalEuler() != Vec3{}) t.SetLocalEuler({});
    } else {
        // Under a parent the world position is compared with a tolerance, as it comes through the
        // parent's transform and may not match exactly.
        const Vec3 p = t.Position();
        if (std::fabs(p.x - centre.x) > 1e-3f || std::fabs(p.y - centre.y) > 1e-3f) t.SetPosition({centre.x, centre.y, p.z});
    }
    const Vec3 ls = t.LocalScale();
    if (ls.x != s || ls.y != s || ls.z != 1) t.SetLocalScale({s, s, 1});
    if (auto* rt = GetObject().GetComponent<RectTransform>()) rt->SetLaidOutRect(LocalRect());
}

void Canvas::UpdateLayout() {
    if (!IsRootCanvas()) {
        if (Canvas* root = RootCanvas(); root != this) root->UpdateLayout();
        return;
    }
    PlaceObject();
    LayoutChildren(GetObject());
}

void Canvas::CollectGraphics(std::vector<GraphicEntry>& out) {
    if (!GetObject().ActiveInHierarchy()) return;
    Collect(GetObject(), kUnclipped, out);
}

void Canvas::Draw(RenderContext& context) {
    UpdateLayout();
    std::vector<GraphicEntry> list;
    CollectGraphics(list);
    const float h = static_cast<float>(context.Height());
    bool clipped = false;
    Rect current = kUnclipped;
    for (const GraphicEntry& e : list) {
        if (IsUnclipped(e.clip)) {
            if (clipped) context.ClearClipRect();
            clipped = false;
        } else {
            if (e.clip.width <= 0 || e.clip.height <= 0) continue;
            // Screen rectangles count y from the bottom, the clip rectangle from the top: with h
            // 1080, a clip at y 100 of height 200 starts at 780.
            if (!clipped || !(current == e.clip))
                context.SetClipRect(e.clip.x, h - (e.clip.y + e.clip.height), e.clip.width, e.clip.height);
            clipped = true;
        }
        current = e.clip;
        e.graphic->Draw(context);
    }
    if (clipped) context.ClearClipRect();
}

void Canvas::EngineEnable() {
    EventSystem& events = EventSystem::Of(GetWorld());
    m_sequence = events.NextSequence();
    events.AddCanvas(*this);
    SyncOverlay(GetWorld().FindSys<RenderSystem>());
}

void Canvas::EngineDisable() {
    if (auto* events = GetWorld().FindSys<EventSystem>()) events->RemoveCanvas(*this);
    RemoveOverlay();
}

void Canvas::SyncOverlay(RenderSystem* renderSystem) {
    if (!renderSystem || !IsRootCanvas()) {
        RemoveOverlay();
        return;
    }
    // An unchanged registration is kept, because registering again would put this canvas above
    // others of the same order.
    if (m_overlayId != 0 && m_overlayHost == renderSystem && m_overlayOrder == sortingOrder) return;
    RemoveOverlay();
    // The callback holds a Ref rather than this, so it draws nothing once the canvas is gone or
    // disabled.
    Ref<Canvas> self(this);
    m_overlayId = renderSystem->AddOverlay(sortingOrder, [self](RenderContext& context) {
        if (Canvas* c = self.Get(); c && c->IsActiveAndEnabled()) c->Draw(context);
    });
    m_overlayHost = renderSystem;
    m_overlayOrder = sortingOrder;
    // Drawn after the canvases of the same order registered before: hits must agree.
    if (auto* events = GetWorld().FindSys<EventSystem>()) m_sequence = events->NextSequence();
}

void Canvas::RemoveOverlay() {
    // The stored host is called only while it is still the world's render system; otherwise the id
    // is just forgotten. An id of 0 means no overlay.
    if (m_overlayId != 0 && m_overlayHost && GetWorld().FindSys<RenderSystem>() == m_overlayHost)
        m_overlayHost->RemoveOverlay(m_overlayId);
    m_overlayId = 0;
    m_overlayHost = nullptr;
}

} // namespace eng

/*
 * Moves a content rectangle inside a view by changing its anchoredPosition, from drags, leftover
 * speed or normalized positions. View and content are measured as boxes in the content's parent
 * space, where anchoredPosition lives, so differences between the boxes can be added to it
 * directly. A drag records a start point, places the content relative to it on each move, and
 * leaves behind the speed that Update gathered meanwhile. After release, Update coasts on that
 * speed or springs the content back, with the same edge offset the drag uses.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

ENG_REGISTER(ScrollRect);

namespace {
// Absorbs rounding in the transformed corners, so content resting on an edge does not count as
// past it.
constexpr float kEdgeTolerance = 0.001f;

float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Pulling past an edge by overStretching moves the content less and less, never beyond viewSize.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result has the sign of the pull and approaches viewSize without reaching it: with a view
    // of 100, a pull of -20 gives (1 - 1 / 1.11) * 100, so about -9.9, and a pull of -100 about
    // -35.5.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the time passed in is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 however long the frame is.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step has reached or passed the target, so it lands exactly there and drops its speed
    // instead of swinging back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}
} // namespace

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& b) {
    b.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .Op("StopMovement", &ScrollRect::StopMovement);
}

uint32_t ScrollRect::HandledPointerEvents() const { return kBeginDrag | kDrag | kEndDrag; }

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetObject().GetComponent<RectTransform>();
}

Transform* ScrollRect::ContentSpace() const {
    RectTransform* c = content.Get();
    return c ? c->GetTransform().Parent() : nullptr;
}

bool ScrollRect::UpdateBounds(Bounds& view, Bounds& contentBounds) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    Transform* space = ContentSpace();
    if (!v || !c || !space) return false;
    auto boundsOf = [&](RectTransform& rt) {
        const auto corners = rt.GetWorldCorners();
        // Starts inside out, so the first corner sets both ends; a rotated rectangle yields the
        // box around its corners.
        Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                 {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
        for (const Vec3& w : corners) {
            const Vec2 p = space->InverseTransformPoint(w).XY();
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    };
    view = boundsOf(*v);
    contentBounds = boundsOf(*c);
    // Content smaller than the view is treated as filling it, pinned by its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        const float diff = Axis(view.Size(), axis) - Axis(contentBounds.Size(), axis);
        if (diff > 0) {
            // The pivot shares out the missing length: content 40 high in a view of 100 with pivot
            // y 1 grows by 60 downwards only, so its top is what gets aligned with the view's top.
            const float p = Axis(c->pivot, axis);
            Axis(contentBounds.min, axis) -= diff * p;
            Axis(contentBounds.max, axis) += diff * (1 - p);
        }
    }
    return true;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
    Vec2 offset;
    if (movementType == ScrollMovement::Unrestricted) return offset;
    Bounds view, c;
    if (!UpdateBounds(view, c)) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float min = Axis(c.min, axis) + Axis(delta, axis);
        const float max = Axis(c.max, axis) + Axis(delta, axis);
        // With a view of 0..100 and content of -50..150, a delta of 70 puts the lower edge at 20,
        // so the offset is -20. The content is at least as large as the view here, so correcting
        // one edge does not expose the other.
        if (min > Axis(view.min, axis) + kEdgeTolerance) Axis(offset, axis) = Axis(view.min, axis) - min;
        else if (max < Axis(view.max, axis) - kEdgeTolerance) Axis(offset, axis) = Axis(view.max, axis) - max;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A locked axis keeps its present coordinate, whatever the caller computed for it.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    c->Refresh();
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) {
    // A second finger going down must not wipe the speed being gathered for the finger that drags.
    if (!m_dragging) StopMovement();
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    Transform* space = ContentSpace();
    if (m_dragging || !c || !space || !IsActiveAndEnabled()) return;
    // Folds direct moves of the Transform into anchoredPosition before it is stored as the start
    // of the drag.
    c->Refresh();
    m_dragging = true;
    m_dragPointer = e.pointerId;
    // From where the finger went down, so the content keeps to the finger over the whole drag.
    m_pointerStart = space->InverseTransformPoint({e.pressPosition.x, e.pressPosition.y, 0}).XY();
    m_contentStart = c->anchoredPosition;
    m_velocity = {};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    Transform* space = ContentSpace();
    if (!m_dragging || e.pointerId != m_dragPointer || !c || !space) return;
    c->Refresh();
    const Vec2 local = space->InverseTransformPoint({e.position.x, e.position.y, 0}).XY();
    // Computed from the start of the drag rather than from the previous event, so edge corrections
    // and rounding do not add up.
    Vec2 position = m_contentStart + (local - m_pointerStart);
    // The bounds are measured where the content is now, so the wanted position goes in as a
    // difference from there.
    const Vec2 offset = CalculateOffset(position - c->anchoredPosition);
    position += offset;
    if (movementType == ScrollMovement::Elastic) {
        Bounds view, cb;
        if (UpdateBounds(view, cb)) {
            // The offset has already put the content on the edge; this lets it back out by the
            // damped amount, so a pull 20 past the edge of a 100 wide view shows as about 9.9.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.Size().x);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.Size().y);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    if (e.pointerId != m_dragPointer) return;
    // The velocity is kept, for Update to coast on.
    m_dragging = false;
    m_dragPointer = -1;
}

void ScrollRect::Update() {
    RectTransform* c = content.Get();
    const float dt = GetWorld().Time().unscaledDeltaTime;
    // Beyond skipping idle work, this guards the division by dt below.
    if (!c || dt <= 0) return;
    c->Refresh();
    const Vec2 offset = CalculateOffset({});
    if (!m_dragging && (offset != Vec2{} || m_velocity != Vec2{})) {
        Vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(m_velocity, axis);
            if (!(axis == 0 ? horizontal : vertical)) {
                v = 0;
                continue;
            }
            float& p = Axis(position, axis);
            // Past an edge the spring replaces coasting on that axis and takes over its speed, so
            // a fling runs out a little before it returns.
            if (movementType == ScrollMovement::Elastic && Axis(offset, axis) != 0) {
                p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising to dt makes the slowdown independent of frame rate: 0.135 leaves about
                // 0.967 of the speed after a 1/60 s frame and 0.135 after a full second.
                v *= std::pow(Clamp01(decelerationRate), dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // Measured after the move, so a fast step that would cross the edge ends on it within the
        // same frame.
        if (movementType == ScrollMovement::Clamped) position += CalculateOffset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (m_dragging && inertia && m_hasPrev) {
        const Vec2 speed = (c->anchoredPosition - m_prevPosition) / dt;
        // Blends in a sixth of the newest speed at 60 frames a second, which smooths uneven finger
        // motion; a finger held still lets the speed fade before release.
        m_velocity = Vec2::Lerp(m_velocity, speed, std::min(1.0f, dt * 10));
    }
    m_prevPosition = c->anchoredPosition;
    m_hasPrev = true;
}

float ScrollRect::GetNormalized(int axis) {
    Bounds view, c;
    if (!UpdateBounds(view, c)) return 0;
    const float hidden = Axis(c.Size(), axis) - Axis(view.Size(), axis);
    // Nothing is hidden, so the division below would be by about zero; the answer is just which
    // side the content lies on.
    if (hidden <= kEdgeTolerance) return Axis(view.min, axis) > Axis(c.min, axis) + kEdgeTolerance ? 1.0f : 0.0f;
    // A view of 0..100 over content of -50..150 gives 50 / 100 = 0.5. Content pulled past an edge
    // reads below 0 or above 1.
    return (Axis(view.min, axis) - Axis(c.min, axis)) / hidden;
}

float ScrollRect::HorizontalNormalizedPosition() { return GetNormalized(0); }
float ScrollRect::VerticalNormalizedPosition() { return GetNormalized(1); }

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* rc = content.Get();
    Bounds view, c;
    if (!rc || !UpdateBounds(view, c)) return;
    const float hidden = Axis(c.Size(), axis) - Axis(view.Size(), axis);
    // For value 0.25, a view starting at 0 and 100 hidden, the content's lower edge belongs at
    // -25.
    const float wantMin = Axis(view.min, axis) - Clamp01(value) * std::max(0.0f, hidden);
    const float delta = wantMin - Axis(c.min, axis);
    if (std::fabs(delta) <= kEdgeTolerance) return;
    // Written directly rather than through SetContentPosition, so it also works on an axis locked
    // against dragging.
    Axis(rc->anchoredPosition, axis) += delta;
    rc->Refresh();
}

void ScrollRect::EngineDisable() {
    m_dragging = false;
    m_dragPointer = -1;
    m_velocity = {};
    // Keeps the first Update after enabling from measuring speed against a position from before.
    m_hasPrev = false;
}

} // namespace eng

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace eng {

/// What a ScrollRect does at the edges of its content.
enum class ScrollMovement {
    Unrestricted, ///< the content moves anywhere
    Elastic,      ///< it can be pulled past an edge, resisting more the further, and springs back
    Clamped,      ///< it stops at the edges
};

} // namespace eng

ENG_ENUM_NAMES(eng::ScrollMovement, "Unrestricted", "Elastic", "Clamped")

namespace eng {

/// A scroll list: a content rectangle moved by dragging inside a viewport. The content follows the
/// finger exactly (a drag of d screen pixels moves it d / scale canvas units, the scale being that of the
/// content's parent), keeps moving with inertia after release and slows down by decelerationRate, and
/// at the edges behaves by movementType. A finger going down on it (or on an item in it) stops the
/// movement. Drags on its children reach it unless a child handles drags itself; taps on children
/// (buttons in the list) still click them when the finger did not move beyond the drag threshold. Only
/// one finger drags at a time. Runs on unscaled time, so it scrolls during a pause. Put a RectMask on
/// the viewport to clip the content to it. Operations for scene data:
/// SetHorizontalNormalizedPosition(float), SetVerticalNormalizedPosition(float), StopMovement().
class ScrollRect : public Component, public PointerHandler {
    ENG_COMPONENT(ScrollRect)
    /// The moving rectangle (a child of the viewport).
    Ref<RectTransform> content;
    /// The visible area; default (absent) the RectTransform of this object.
    Ref<RectTransform> viewport;
    /// Axes the content may move along; defaults true.
    bool horizontal = true;
    bool vertical = true;
    /// Behaviour at the edges; default Elastic.
    ScrollMovement movementType = ScrollMovement::Elastic;
    /// Elastic: seconds the content takes to spring back (roughly); default 0.1.
    float elasticity = 0.1f;
    /// Keep moving after release; default true.
    bool inertia = true;
    /// Fraction of the speed left after one second of coasting; default 0.135.
    float decelerationRate = 0.135f;

    static void Reflect(TypeBuilder<ScrollRect>& b);

    /// Content speed in canvas units per second (of the content's parent space).
    Vec2 Velocity() const { return m_velocity; }
    void SetVelocity(Vec2 v) { m_velocity = v; }
    /// Stops any movement.
    void StopMovement() { m_velocity = {}; }
    /// True while a finger drags the content.
    bool IsDragging() const { return m_dragging; }

    /// Scroll position 0..1 along x: 0 shows the content's left edge, 1 its right edge.
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    /// Scroll position 0..1 along y: 0 shows the content's bottom edge, 1 its top edge.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
    /// Both at once (x, y).
    Vec2 NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 value) {
        SetNormalized(0, value.x);
        SetNormalized(1, value.y);
    }

    uint32_t HandledPointerEvents() const override;
    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void Update() override;

protected:
    void EngineDisable() override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 Size() const { return max - min; }
    };
    RectTransform* View() const;
    /// The content's parent space, where anchoredPosition lives; nullptr without content.
    Transform* ContentSpace() const;
    /// View and content bounds in the content's parent space (content grown to the view when smaller).
    bool UpdateBounds(Bounds& view, Bounds& contentBounds);
    /// How far the content must move to sit inside the view after moving by delta (per axis).
    Vec2 CalculateOffset(Vec2 delta);
    void SetContentPosition(Vec2 position);
    void SetNormalized(int axis, float value);
    float GetNormalized(int axis);

    Vec2 m_velocity;
    bool m_dragging = false;
    int m_dragPointer = -1;
    Vec2 m_pointerStart; // content-parent space
    Vec2 m_contentStart;
    Vec2 m_prevPosition;
    bool m_hasPrev = false;
};

} // namespace eng

#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

class Canvas;

/// An axis-aligned rectangle: x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when p lies inside or on the edge.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// The layout rectangle of a UI object, relative to the rectangle of its parent (its parent's
/// RectTransform, or the Canvas when the parent is the canvas object). Units are canvas units: pixels
/// of the canvas's reference resolution.
///
/// The anchors are fractions of the parent's rectangle; the rectangle's pivot sits at the point
/// between the anchors given by the pivot, moved by anchoredPosition, and its size is the distance
/// between the anchors plus sizeDelta. Anchors that meet (the default) make a fixed-size rectangle;
/// anchors apart stretch it with the parent.
///
/// The object's Transform stays the engine's: the layout writes the Transform's local x and y (the
/// pivot's position in the parent's space, z kept) and the local rotation and scale apply about the
/// pivot. Moving the Transform directly (a tween of the local position, say) is folded into
/// anchoredPosition at the next layout, so both ways of moving agree. Under a root Canvas, world space is
/// screen space: Transform::Position() of a UI object is in screen pixels.
///
/// The layout runs for every canvas before pointer events and before drawing, and on demand in every
/// query below. The first layout of a rectangle sets the Transform from the fields, so they win over a
/// "position" given for the same object in scene data.
class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
    /// Lower-left anchor as a fraction of the parent's rectangle; default (0.5, 0.5).
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor; default (0.5, 0.5).
    Vec2 anchorMax{0.5f, 0.5f};
    /// Point of this rectangle, as a fraction of its size, that the position and rotation refer to;
    /// default the centre (0.5, 0.5).
    Vec2 pivot{0.5f, 0.5f};
    /// The pivot's offset from the anchors' reference point, canvas units; default (0, 0).
    Vec2 anchoredPosition{0, 0};
    /// Size minus the distance between the anchors, canvas units; default (100, 100).
    Vec2 sizeDelta{100, 100};

    static void Reflect(TypeBuilder<RectTransform>& b);

    /// The rectangle in the object's local space (the pivot at the origin), canvas units.
    Rect GetRect();
    /// Width and height, canvas units.
    Vec2 Size() { return GetRect().Size(); }
    /// Makes the rectangle this size without moving the anchors (sizeDelta follows the parent).
    void SetSize(Vec2 size);
    /// Sets both anchors to one point.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    /// The rectangle's corners in world space (screen pixels under a root canvas), in the order
    /// bottom-left, top-left, top-right, bottom-right; rotation and scale included.
    std::array<Vec3, 4> GetWorldCorners();
    /// The corners in screen pixels (origin bottom-left), same order. Equal to the world corners for the
    /// canvases of this engine, which overlay the screen.
    std::array<Vec2, 4> GetScreenCorners();
    /// The centre of the rectangle in screen pixels (what scripted taps aim at).
    Vec2 ScreenCenter();
    /// True when the screen point (pixels, origin bottom-left) lies inside the rectangle, rotation and
    /// scale included.
    bool RectangleContainsScreenPoint(Vec2 screenPoint);
    /// The screen point in this object's local space (canvas units, pivot at the origin).
    Vec2 ScreenPointToLocalPoint(Vec2 screenPoint);

    /// The root canvas above (or on) this object, or nullptr when it is not under a canvas.
    Canvas* GetCanvas() const;

    /// Brings this rectangle (and its parents) up to date now. Queries call it themselves.
    void Refresh();
    /// Internal (layout pass): lays this rectangle out in a parent rectangle given in the parent's
    /// local space, writes the Transform's local x and y, and remembers the result.
    void LayoutIn(const Rect& parentRect);
    /// Internal (root canvases): sets the rectangle directly.
    void SetLaidOutRect(const Rect& rect) { m_rect = rect; }
    /// The rectangle of the last layout without refreshing (local space).
    const Rect& LastRect() const { return m_rect; }

    /// The layout rectangle an object offers its children, in its local space: its RectTransform's, or
    /// the canvas rectangle for a canvas object without one, or an empty rectangle at its origin.
    static Rect RectOf(Object& object);

private:
    Rect m_rect;
    Vec2 m_written; // the local x y the last layout wrote to the Transform
    bool m_hasWritten = false;
};

} // namespace eng

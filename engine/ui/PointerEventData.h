#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Object;

/// What a UI pointer callback is told about the finger that caused it. Positions are screen pixels,
/// origin bottom-left, y up. The object handles read as absent once their objects are destroyed.
/// Filled in by the EventSystem; handlers may read it but should not keep it past the call.
struct PointerEventData {
    /// The finger (the mouse is finger 0).
    int pointerId = 0;
    /// Where the finger is now.
    Vec2 position;
    /// Movement since the last frame, pixels.
    Vec2 delta;
    /// Where the finger went down.
    Vec2 pressPosition;
    /// The object of the topmost hit-testable graphic under the finger now (absent over nothing).
    Ref<Object> pointerCurrentRaycast;
    /// The object of the graphic the finger went down on.
    Ref<Object> rawPointerPress;
    /// The object that receives this finger's pointer-up (found from rawPointerPress by bubbling).
    Ref<Object> pointerPress;
    /// The object receiving this finger's drag events, once a drag has begun.
    Ref<Object> pointerDrag;
    /// The object the finger is over, as last told by enter and exit.
    Ref<Object> pointerEnter;
    /// True from begin-drag until end-drag.
    bool dragging = false;
    /// True until the finger has moved beyond the drag threshold: a release then makes a click.
    bool eligibleForClick = true;
    /// 1 for a single tap, 2 for the second tap of a double tap (from the input system).
    int clickCount = 1;
    /// Unscaled seconds since start when the finger went down.
    double pressTime = 0;
};

} // namespace eng

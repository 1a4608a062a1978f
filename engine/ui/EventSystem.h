#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/WorldPointerEvents.h"

namespace eng {

class Component;
class Graphic;
class Object;

/// The UI's pointer events, in frame phase 4. For every finger of the InputSystem it finds the
/// topmost hit-testable graphic under it: canvases from the highest sortingOrder down, within a canvas
/// the last drawn first (children over parents, later siblings over earlier ones); a graphic counts when
/// raycastTarget is set, it is enabled on an active object and the point is inside its rectangle and
/// its masks. The graphic's object then receives that finger's events:
///
/// - enter when the finger comes over it (also when it goes down there), exit when it leaves (also when
///   it is lifted);
/// - down when the finger goes down on it; up when that finger is lifted, wherever it is then, sent to
///   where it went down;
/// - click when the finger is lifted over the object it went down on without having moved beyond the
///   drag threshold;
/// - begin-drag once it has moved beyond the drag threshold from where it went down, drag on every
///   frame it moves from then on, end-drag when it is lifted.
///
/// Each event goes to the first object, from the graphic's object up through its parents, with an
/// enabled component that declares that kind of event (PointerHandler); when none does, to the
/// graphic's object. Every enabled component of that object has its Component::OnPointer... virtual
/// called; disabled components, and components on inactive objects, get nothing. Release order: up,
/// click, end-drag, exit.
///
/// When no UI graphic is under the primary pointer, world objects get OnMouse... events (see
/// WorldPointerEvents). The system also answers ScreenPointOf for UI objects (the centre of their
/// rectangle) and keeps the canvases' drawing passes registered with the render system.
///
/// Canvases make it on first use; make it yourself (EventSystem::Of(world)) in a world without canvases
/// that needs world pointer events.
class EventSystem : public System {
public:
    /// The world's event system, made on first use.
    static EventSystem& Of(World& world);

    /// Movement (reference pixels of the graphic's canvas) beyond which a press becomes a drag and no
    /// longer makes a click; default 10.
    float dragThreshold = 10;
    /// Send OnMouse... events to world colliders; default true.
    bool worldPointerEvents = true;

    /// True when the finger is down over a hit-testable UI graphic (as found in this frame's pointer
    /// phase; before it, a fresh look at the finger's position). False for a finger that is not down.
    bool IsPointerOverUI(int fingerId);
    /// True when some finger that is down is over UI.
    bool IsPointerOverUI();
    /// The topmost hit-testable graphic at a screen point (pixels, origin bottom-left), or nullptr.
    Graphic* RaycastTop(Vec2 screenPoint);
    /// Every hit-testable graphic at the screen point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
    /// The object a finger is over as last told by enter (absent when none).
    Object* HoveredObject(int fingerId) const;

    /// The world pointer part (tests and tools may read its state).
    WorldPointerEvents& WorldPointer() { return m_worldPointer; }

    /// Root canvases that are enabled, bottom first (the draw order).
    std::vector<Canvas*> SortedCanvases() const;
    /// Internal (Canvas): enabling and disabling.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    /// A new tie-break sequence number (Canvas).
    uint64_t NextSequence() { return ++m_sequence; }

    void OnPointerEvents(World& world) override;
    void OnRender(World& world) override;
    void OnSceneUnloading(World& world) override;
    std::optional<Vec2> ScreenPointOf(World& world, const Object& object) override;
    /// After input and physics, before the game's frame callbacks (phase 4 is the pointer phase).
    int Order() const override { return 0; }

    /// The object that would receive an event of kind from a hit object: the first object from hit up
    /// through the parents with an enabled component declaring kind, else hit itself.
    static Object* FindReceiver(uint32_t kind, Object* hit);

private:
    struct Pointer {
        PointerEventData data;
        Ref<Object> hoverReceiver; // where enter was sent
        Ref<Object> clickReceiver; // where a click would go
        Ref<Object> dragReceiver;  // where drags would go
        float threshold = 10;      // screen pixels
        bool overUI = false;
        int64_t frame = -1; // frame of the last update
    };
    void UpdateGraphics();
    Graphic* Hit(Vec2 screenPoint) const;
    void Hover(Pointer& p, Object* hit);
    void Release(Pointer& p, Object* hit, bool canceled);
    static void Deliver(uint32_t kind, Object* receiver, const PointerEventData& data);
    static void InitializePotentialDrag(Object* receiver, const PointerEventData& data);
    float ThresholdFor(Object* hit) const;

    std::vector<Canvas*> m_canvases;              // enabled canvases; each removes itself before it is destroyed
    std::vector<Canvas::GraphicEntry> m_graphics; // this frame's hit-testable graphics, bottom first
    int64_t m_graphicsFrame = -1;
    std::unordered_map<int, Pointer> m_pointers;
    std::unordered_set<int> m_ignored; // fingers held across a scene switch, until they are lifted
    uint64_t m_sequence = 0;
    World* m_owner = nullptr; // the world that owns this system
    WorldPointerEvents m_worldPointer;
};

} // namespace eng

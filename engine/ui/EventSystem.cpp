/*
 * Turns touches into pointer events on UI objects. Each frame it lays out the canvases, lists
 * their raycast targets from bottom to top, and finds the topmost graphic under each finger. The
 * event then goes to the nearest object at or above that graphic which handles it. A Pointer entry
 * per finger carries the press, hover and drag state from the first touch to the release, and
 * world pointer events are processed after the UI has had its turn.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

EventSystem& EventSystem::Of(World& world) {
    EventSystem& e = world.Sys<EventSystem>();
    e.m_owner = &world;
    return e;
}

void EventSystem::AddCanvas(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) m_canvases.push_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) { std::erase(m_canvases, &canvas); }

// Bottom canvas first. Nested canvases are left out because their root's walk already collects
// their graphics.
std::vector<Canvas*> EventSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_canvases)
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->EnableSequence() < b->EnableSequence();
    });
    return out;
}

// Must run before Hit, which only reads the list built here. Graphics that are not raycast targets
// are dropped after the walk, so the pointer passes through them to what lies below.
void EventSystem::UpdateGraphics() {
    m_graphics.clear();
    for (Canvas* canvas : SortedCanvases()) {
        canvas->UpdateLayout();
        canvas->CollectGraphics(m_graphics);
    }
    std::erase_if(m_graphics, [](const Canvas::GraphicEntry& e) { return !e.graphic->raycastTarget; });
}

Graphic* EventSystem::Hit(Vec2 p) const {
    for (auto it = m_graphics.rbegin(); it != m_graphics.rend(); ++it)
        if (it->clip.Contains(p) && it->graphic->ContainsScreenPoint(p)) return it->graphic;
    return nullptr;
}

Graphic* EventSystem::RaycastTop(Vec2 screenPoint) {
    UpdateGraphics();
    return Hit(screenPoint);
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) {
    UpdateGraphics();
    std::vector<Graphic*> out;
    for (auto it = m_graphics.rbegin(); it != m_graphics.rend(); ++it)
        if (it->clip.Contains(screenPoint) && it->graphic->ContainsScreenPoint(screenPoint)) out.push_back(it->graphic);
    return out;
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    World* world = m_owner ? m_owner : World::Current();
    if (!world) return false;
    auto it = m_pointers.find(fingerId);
    // A finger already handled this frame answers from the stored result, so a button that hid
    // itself on press still counts. Otherwise the touch is tested against a fresh layout.
    if (it != m_pointers.end() && it->second.frame == world->Time().frameCount) return it->second.overUI;
    const InputSystem* input = world->FindSys<InputSystem>();
    const Touch* t = input ? input->FindTouch(fingerId) : nullptr;
    return t && RaycastTop(t->position) != nullptr;
}

bool EventSystem::IsPointerOverUI() {
    World* world = m_owner ? m_owner : World::Current();
    const InputSystem* input = world ? world->FindSys<InputSystem>() : nullptr;
    if (!input) return false;
    for (const Touch& t : input->Touches())
        if (IsPointerOverUI(t.fingerId)) return true;
    return false;
}

Object* EventSystem::HoveredObject(int fingerId) const {
    auto it = m_pointers.find(fingerId);
    return it == m_pointers.end() ? nullptr : it->second.data.pointerEnter.Get();
}

// Walks up to the first object with a live component that handles some bit of kind, so a hit on a
// label inside a button finds the button. With no handler on the way the hit object itself is
// returned, so a non-null hit never gives null.
Object* EventSystem::FindReceiver(uint32_t kind, Object* hit) {
    for (Object* o = hit; o; o = o->Parent()) {
        const bool handles = !o->ForEachLiveComponent([kind](Component& c) {
            auto* handler = dynamic_cast<PointerHandler*>(&c);
            return !(handler && (handler->HandledPointerEvents() & kind));
        });
        if (handles) return o;
    }
    return hit;
}

// Here kind must be a single event, as a combined mask matches no case. Each live component of the
// receiver gets the call, whatever its HandledPointerEvents says.
void EventSystem::Deliver(uint32_t kind, Object* receiver, const PointerEventData& data) {
    if (!receiver) return;
    receiver->ForEachLiveComponent([kind, &data](Component& c) {
        switch (kind) {
        case kPointerDown: c.OnPointerDown(data); break;
        case kPointerUp: c.OnPointerUp(data); break;
        case kPointerClick: c.OnPointerClick(data); break;
        case kPointerEnter: c.OnPointerEnter(data); break;
        case kPointerExit: c.OnPointerExit(data); break;
        case kBeginDrag: c.OnBeginDrag(data); break;
        case kDrag: c.OnDrag(data); break;
        case kEndDrag: c.OnEndDrag(data); break;
        default: break;
        }
    });
}

void EventSystem::InitializePotentialDrag(Object* receiver, const PointerEventData& data) {
    if (!receiver) return;
    receiver->ForEachLiveComponent([&data](Component& c) {
        auto* handler = dynamic_cast<PointerHandler*>(&c);
        if (handler && (handler->HandledPointerEvents() & kDrag)) handler->OnInitializePotentialDrag(data);
    });
}

// Converts the threshold from canvas units to screen pixels through the outermost canvas: 10 at a
// scale of 1.5 gives 15. Outside a canvas the topmost one's scale is used, or 1 when there is
// none.
float EventSystem::ThresholdFor(Object* hit) const {
    Canvas* canvas = nullptr;
    for (Object* o = hit; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) canvas = c;
    if (!canvas) {
        const auto sorted = SortedCanvases();
        if (!sorted.empty()) canvas = sorted.back();
    }
    return dragThreshold * (canvas ? canvas->ScaleFactor() : 1.0f);
}

void EventSystem::Hover(Pointer& p, Object* hit) {
    Object* receiver = hit ? FindReceiver(kPointerEnter | kPointerExit, hit) : nullptr;
    p.data.pointerEnter = Ref<Object>(hit);
    Object* old = p.hoverReceiver.Get();
    // Moving between parts of one receiver, such as a button's image and its label, sends neither
    // exit nor enter.
    if (receiver == old) return;
    p.hoverReceiver = Ref<Object>(receiver);
    Deliver(kPointerExit, old, p.data);
    Deliver(kPointerEnter, receiver, p.data);
}

// The order is up, click, end drag, exit. Up goes to the receiver found from the pressed object,
// even if the finger has left it.
void EventSystem::Release(Pointer& p, Object* hit, bool canceled) {
    PointerEventData& d = p.data;
    if (Object* raw = d.rawPointerPress.Get()) Deliver(kPointerUp, FindReceiver(kPointerUp, raw), d);
    Object* click = p.clickReceiver.Get();
    // The click needs the same receiver at both ends, so pressing a button's label and lifting on
    // its image still counts.
    if (!canceled && d.eligibleForClick && click && hit && FindReceiver(kPointerClick, hit) == click)
        Deliver(kPointerClick, click, d);
    if (d.dragging) {
        d.dragging = false;
        Deliver(kEndDrag, d.pointerDrag.Get(), d);
    }
    Hover(p, nullptr);
}

void EventSystem::OnPointerEvents(World& world) {
    m_owner = &world;
    // Lays every canvas out, so the frame's callbacks read current rectangles and positions.
    UpdateGraphics();
    InputSystem* input = world.FindSys<InputSystem>();
    if (!input) return;
    const int64_t frame = world.Time().frameCount;
    // Decided before any handler runs, so a button hiding itself on press does not let the press
    // through to the world behind it.
    const bool primaryOverUI = (input->GetMouseButtonDown() || input->GetMouseButton() || input->GetMouseButtonUp()) &&
                               Hit(input->MousePosition()) != nullptr;

    const std::vector<Touch> touches = input->Touches();
    // Forgets ignored fingers that are no longer down, so a later touch with the same id is heard.
    std::erase_if(m_ignored, [&](int id) { return !input->FindTouch(id); });
    for (const Touch& t : touches) {
        if (m_ignored.count(t.fingerId)) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) m_ignored.erase(t.fingerId);
            continue;
        }
        Graphic* g = Hit(t.position);
        Object* hit = g ? &g->GetObject() : nullptr;
        // Must be read before the indexing below, which creates the entry.
        const bool isNew = m_pointers.find(t.fingerId) == m_pointers.end();
        Pointer& p = m_pointers[t.fingerId];
        PointerEventData& d = p.data;
        p.overUI = g != nullptr;
        p.frame = frame;
        d.pointerId = t.fingerId;
        d.position = t.position;
        d.delta = t.deltaPosition;
        d.clickCount = t.tapCount;
        d.pointerCurrentRaycast = Ref<Object>(hit);

        if (isNew) {
            d.pressPosition = t.position;
            d.pressTime = world.Time().unscaledTime;
            d.rawPointerPress = Ref<Object>(hit);
            d.eligibleForClick = true;
            d.dragging = false;
            p.threshold = ThresholdFor(hit);
            p.clickReceiver = Ref<Object>(hit ? FindReceiver(kPointerClick, hit) : nullptr);
            p.dragReceiver = Ref<Object>(hit ? FindReceiver(kDrag, hit) : nullptr);
            InitializePotentialDrag(p.dragReceiver.Get(), d);
            Hover(p, hit);
            Object* downReceiver = hit ? FindReceiver(kPointerDown, hit) : nullptr;
            d.pointerPress = Ref<Object>(downReceiver);
            Deliver(kPointerDown, downReceiver, d);
        } else {
            Hover(p, hit);
        }

        // Passing the threshold once ends the click for good, even if the finger comes back or
        // there is nothing to drag. The distance is taken from the press position, so slow
        // movement adds up.
        if (!d.dragging && d.eligibleForClick && Vec2::Distance(t.position, d.pressPosition) > p.threshold) {
            d.eligibleForClick = false;
            if (Object* r = p.dragReceiver.Get()) {
                d.pointerDrag = Ref<Object>(r);
                d.dragging = true;
                Deliver(kBeginDrag, r, d);
            }
        }
        if (d.dragging && d.delta.SqrLength() > 0) Deliver(kDrag, d.pointerDrag.Get(), d);

        // A touch first seen in its ending phase was pressed above, so a tap within one frame can
        // still give down, up and click.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Release(p, hit, t.phase == TouchPhase::Canceled);
            m_pointers.erase(t.fingerId);
        }
    }
    // Fingers that vanished without ending (the input was reset): let go of what they held.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (!input->FindTouch(it->first)) {
            Pointer gone = it->second;
            it = m_pointers.erase(it);
            // With no hit and canceled set, no click follows, but up, end drag and exit are still
            // sent.
            Release(gone, nullptr, true);
        } else {
            ++it;
        }
    }

    if (worldPointerEvents) m_worldPointer.Process(world, primaryOverUI);
}

void EventSystem::OnRender(World& world) {
    RenderSystem* rs = world.FindSys<RenderSystem>();
    const std::vector<Canvas*> canvases = m_canvases;
    // Repeated at each render so that a changed sortingOrder, a move under another canvas or a new
    // render system updates the overlay.
    for (Canvas* c : canvases) c->SyncOverlay(rs);
}

void EventSystem::OnSceneUnloading(World& world) {
    // Fingers held across the switch belong to the old scene: the new one hears from them only once
    // they have been lifted and put down again.
    if (const InputSystem* input = world.FindSys<InputSystem>())
        for (const Touch& t : input->Touches()) m_ignored.insert(t.fingerId);
    // Cleared without Release, so the old objects get no up, end drag or exit.
    m_pointers.clear();
    m_worldPointer.Reset();
}

std::optional<Vec2> EventSystem::ScreenPointOf(World&, const Object& object) {
    Canvas* canvas = nullptr;
    for (Object* o = const_cast<Object*>(&object); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) canvas = c;
    if (!canvas) return std::nullopt;
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->ScreenCenter();
    // World space below a canvas is screen pixels only once the canvas is placed, so the layout
    // runs before the position is read.
    canvas->UpdateLayout();
    return object.GetTransform().Position().XY();
}

} // namespace eng

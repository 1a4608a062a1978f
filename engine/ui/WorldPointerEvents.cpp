/*
 * Turns the state of the primary pointer into mouse calls on the components of world objects.
 * Process handles one frame in a fixed order: find the object under the pointer, update hovering,
 * then press or drag, then release. The object pressed is remembered until release and receives
 * the drags and the up call even when the pointer has left it.
 */
#include "engine/ui/WorldPointerEvents.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

enum class MouseEvent { Down, Drag, Up, Enter, Exit };

// Accepts nullptr, so Process can pass an empty hover or press without testing it first.
void Send(MouseEvent kind, Object* target) {
    if (!target) return;
    target->ForEachLiveComponent([kind](Component& c) {
        switch (kind) {
        case MouseEvent::Down: c.OnMouseDown(); break;
        case MouseEvent::Drag: c.OnMouseDrag(); break;
        case MouseEvent::Up: c.OnMouseUp(); break;
        case MouseEvent::Enter: c.OnMouseEnter(); break;
        case MouseEvent::Exit: c.OnMouseExit(); break;
        }
    });
}

} // namespace

Object* WorldPointerEvents::ObjectAt(World& world, Vec2 screenPoint) {
    Camera* camera = Camera::MainOf(world);
    if (!camera) return nullptr;
    const Vec3 p = camera->ScreenToWorldPoint(screenPoint);
    Collider2D* c = Physics2D::OverlapPoint(p.XY());
    return c ? &c->GetObject() : nullptr;
}

void WorldPointerEvents::Process(World& world, bool overUI) {
    InputSystem* input = world.FindSys<InputSystem>();
    if (!input) return;
    const bool down = input->GetMouseButtonDown();
    const bool held = input->GetMouseButton();
    const bool up = input->GetMouseButtonUp();
    // Without pointer activity, or over the UI, no collider is looked up and under stays null,
    // which also ends any hover.
    Object* under = (down || held || up) && !overUI ? ObjectAt(world, input->MousePosition()) : nullptr;

    // Hovering lasts while the pointer is on the screen; lifting it leaves.
    Object* hover = (down || held) && !up ? under : nullptr;
    if (hover != m_hovered.Get()) {
        Object* old = m_hovered.Get();
        // Stored before the calls, so a handler that asks HoveredObject gets the new object.
        m_hovered = Ref<Object>(hover);
        Send(MouseEvent::Exit, old);
        Send(MouseEvent::Enter, hover);
    }
    const Vec2 pointer = input->MousePosition();
    if (down) {
        m_pressed = Ref<Object>(under);
        m_pressActive = true;
        m_lastPointer = pointer;
        Send(MouseEvent::Down, under);
    } else if (held && m_pressActive) {
        m_lastPointer = pointer;
        Send(MouseEvent::Drag, m_pressed.Get());
    }
    if (up) {
        Object* pressed = m_pressActive ? m_pressed.Get() : nullptr;
        // If the last drag was sent at (100, 50) and the pointer lifts at (130, 50), one more drag
        // goes out first. A press and release within one frame sends no drag.
        if (pressed && !down && (pointer.x != m_lastPointer.x || pointer.y != m_lastPointer.y)) {
            Send(MouseEvent::Drag, pressed);
            pressed = m_pressed.Get(); // a drag handler may have destroyed it
        }
        // Cleared before the up call, so PressedObject is already nullptr inside OnMouseUp.
        m_pressed.Reset();
        m_pressActive = false;
        if (pressed) {
            if (auto* physics = world.FindSys<PhysicsSystem>()) physics->RefreshContacts();
        }
        Send(MouseEvent::Up, pressed);
    }
}

// Sends no exit or up calls. A pointer still held afterwards causes no drag or up until it is
// pressed again.
void WorldPointerEvents::Reset() {
    m_pressed.Reset();
    m_hovered.Reset();
    m_pressActive = false;
}

} // namespace eng

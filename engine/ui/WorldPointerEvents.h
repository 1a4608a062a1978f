#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Object;
class World;

/// Pointer events on world objects' colliders, sent by the EventSystem after the UI's. Like the mouse
/// events of a typical engine they follow one pointer only: the primary pointer (the mouse, or the
/// first finger down; see InputSystem). Other fingers reach world objects only through the touches of
/// the InputSystem.
///
/// The object hit is the one of the topmost collider (Physics2D::OverlapPoint, default layers, triggers
/// included) at the pointer's position on the main camera, when no hit-testable UI graphic is under the
/// pointer. Its enabled components get:
/// - OnMouseEnter / OnMouseExit as the held pointer comes over and leaves it (exit also when the pointer
///   is lifted, as a lifted finger leaves the screen);
/// - OnMouseDown when the pointer goes down on it;
/// - OnMouseDrag on every following frame while that pointer is held, moving or not, wherever it is,
///   and once more on the frame it is lifted when it moved since the last one, so a flick ends where
///   the finger left the screen;
/// - OnMouseUp when it is lifted, wherever it is, after the physics has brought trigger overlaps up to
///   date (PhysicsSystem::RefreshContacts): a drop is decided by what the item overlaps at the moment
///   of release, whatever the frame rate and however short the drag.
class WorldPointerEvents {
public:
    /// Runs one frame; overUI tells whether the primary pointer is over a UI graphic.
    void Process(World& world, bool overUI);
    /// Forgets every object (scene switches).
    void Reset();

    /// The object the primary pointer went down on and still holds, or nullptr.
    Object* PressedObject() const { return m_pressed.Get(); }
    /// The object under the held pointer as last told by enter, or nullptr.
    Object* HoveredObject() const { return m_hovered.Get(); }

    /// The object of the topmost collider at a screen point (main camera), or nullptr.
    static Object* ObjectAt(World& world, Vec2 screenPoint);

private:
    Ref<Object> m_pressed;
    Ref<Object> m_hovered;
    bool m_pressActive = false;
    Vec2 m_lastPointer{0, 0}; ///< where the pressed object last heard of the pointer
};

} // namespace eng

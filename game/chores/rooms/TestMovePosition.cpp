#include "game/chores/rooms/TestMovePosition.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/chores/framework/TouchPoint.h"

ENG_REGISTER(TestMovePosition);

void TestMovePosition::Reflect(eng::TypeBuilder<TestMovePosition>& b) { b.Field("_isHold", &TestMovePosition::_isHold); }

void TestMovePosition::Update() {
    m_pressed = m_pressed || TouchPoint::Down();
    m_released = m_released || TouchPoint::Up();
}

void TestMovePosition::FixedUpdate() {
    // This frame's own press and release, and those of a frame that had no step.
    const bool pressed = m_pressed || TouchPoint::Down();
    const bool released = m_released || TouchPoint::Up();
    m_pressed = m_released = false;
    auto* body = GetObject().GetComponent<eng::Rigidbody2D>();
    if (!body) return;
    // The press is a jump (the physics caps how far a body moves in one step, so a move would take
    // several steps to get there); following is a move, so the spots on the way are met.
    if (pressed) {
        const eng::Vec2 p = TouchPoint::World().XY();
        const eng::Vec3 at = GetTransform().Position();
        GetTransform().SetPosition({p.x, p.y, at.z});
    }
    if (released) _isHold = true;
    if (_isHold) body->MovePosition(TouchPoint::World().XY());
}

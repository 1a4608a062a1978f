#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

/// Makes a 2D body follow the pointer, in the physics steps: it jumps to the first press, and from the
/// first release on it follows the pointer for good (the iron of the ironing chore). A press or release
/// of a frame without a physics step is taken at the next step.
class TestMovePosition : public eng::Component {
    ENG_COMPONENT(TestMovePosition)
    /// The pointer has been released once.
    bool _isHold = false;

    static void Reflect(eng::TypeBuilder<TestMovePosition>& b);
    void Update() override;
    void FixedUpdate() override;

private:
    // A press or release seen in a frame, kept for the next physics step: a frame can pass without
    // one (60 frames a second over 50 steps), and the press or release would be lost.
    bool m_pressed = false;
    bool m_released = false;
};

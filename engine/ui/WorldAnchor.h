#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

/// Keeps a UI rectangle over a world object: every frame the rectangle's pivot moves to the object's
/// point on screen through the main camera. A button that stands on something in the room stays on it
/// whatever the screen's shape (the canvas and the camera scale differently once the screen is not 16:9).
class WorldAnchor : public Component {
    ENG_COMPONENT(WorldAnchor)
    /// The world object to stand on; nothing moves while it is unset.
    Ref<Object> target;

    static void Reflect(TypeBuilder<WorldAnchor>& b);
    void Start() override { Follow(); }
    void Update() override { Follow(); }

    /// Moves the rectangle now.
    void Follow();
};

} // namespace eng

#pragma once
#include "game/chores/rooms/CleanSpotCounter.h"

/// The spot counter of the window: the wiper over the cleaner spots tagged "WindowCol".
class CleanWindowCollider : public CleanSpotCounter {
    ENG_COMPONENT(CleanWindowCollider)
    CleanWindowCollider() : CleanSpotCounter("WindowCol", "擦玻璃音效", "扫把") {}
};

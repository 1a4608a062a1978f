#pragma once
#include "game/chores/rooms/CleanSpotCounter.h"

/// The spot counter of the floor: the vacuum cleaner over the dust spots tagged "FloorCol".
class CleanFloorCollider : public CleanSpotCounter {
    ENG_COMPONENT(CleanFloorCollider)
    CleanFloorCollider() : CleanSpotCounter("FloorCol", "扫把碰到碰撞点音效", "扫把2") {}
};

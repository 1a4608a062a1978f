#pragma once
#include "game/chores/framework/MoveItemBase.h"

/// A drawer thing with a place of its own: the four markers around its place share the seventh
/// character of its name.
class MoveItemChouTi : public MoveItemBase {
    ENG_COMPONENT(MoveItemChouTi)
};

/*
 * Gives the shared spot counter its end message and delay.
 */
#include "game/chores/rooms/CaShuiZiCol.h"

#include "game/core/Messages.h"

ENG_REGISTER_DERIVED(CaShuiZiCol, DirtSpotCounter);

CaShuiZiCol::CaShuiZiCol() : DirtSpotCounter(Msg::kWipedWater, kDoneDelay) {}

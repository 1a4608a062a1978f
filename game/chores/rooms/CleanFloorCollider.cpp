/*
 * Registers the floor's counter type; counting and finishing come unchanged from CleanSpotCounter.
 */
#include "game/chores/rooms/CleanFloorCollider.h"

ENG_REGISTER_DERIVED(CleanFloorCollider, CleanSpotCounter);

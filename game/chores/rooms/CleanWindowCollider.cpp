/*
 * Registers the window's counter type; counting and finishing come unchanged from
 * CleanSpotCounter.
 */
#include "game/chores/rooms/CleanWindowCollider.h"

ENG_REGISTER_DERIVED(CleanWindowCollider, CleanSpotCounter);

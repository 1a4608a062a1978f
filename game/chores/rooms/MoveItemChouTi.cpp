/*
 * Registers the drawer piece, which takes its behaviour from MoveItemBase unchanged.
 */
#include "game/chores/rooms/MoveItemChouTi.h"

ENG_REGISTER_DERIVED(MoveItemChouTi, MoveItemBase);

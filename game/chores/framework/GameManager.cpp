/*
 * Registers the level list component, whose fields are defined in the header.
 */
#include "game/chores/framework/GameManager.h"

ENG_REGISTER(GameManager);

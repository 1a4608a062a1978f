/*
 * The timed removal is requested in Start, so whoever makes the item need not track it.
 */
#include "game/games/basketball/DropItemCtrl.h"

#include "engine/core/World.h"

ENG_REGISTER(DropItemCtrl);

void DropItemCtrl::Reflect(eng::TypeBuilder<DropItemCtrl>&) {}

void DropItemCtrl::Start() { GetWorld().Destroy(GetObject(), kLifetime); }

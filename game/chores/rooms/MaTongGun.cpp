/*
 * Clears only the sprite's colour, so the pressed object itself stays active and in place.
 */
#include "game/chores/rooms/MaTongGun.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

ENG_REGISTER(MaTongGun);

void MaTongGun::OnMouseDown() {
    if (auto* sprite = GetObject().GetComponent<eng::SpriteRenderer>()) sprite->color = eng::Color{0, 0, 0, 0};
}

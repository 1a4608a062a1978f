/*
 * Polls the star count and swaps the image's sprite when it changes.
 */
#include "game/games/penguin/PFWonStars.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/games/penguin/PFMgr.h"

ENG_REGISTER(PFWonStars);

void PFWonStars::Reflect(eng::TypeBuilder<PFWonStars>& b) { b.Field("Sprites", &PFWonStars::Sprites); }

void PFWonStars::Update() {
    const int star = PFMgr::Instance ? PFMgr::Instance->_star : 0;
    // Zero means not yet judged; a count beyond the sprite list is ignored. Two stars pick
    // Sprites[1].
    if (star < 1 || static_cast<size_t>(star) > Sprites.size() || star == m_shown) return;
    m_shown = star;
    if (auto* image = GetObject().GetComponent<eng::Image>()) image->SetSprite(Sprites[static_cast<size_t>(star - 1)]);
}

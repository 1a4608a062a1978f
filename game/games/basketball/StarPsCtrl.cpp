/*
 * Plays the listed particle systems in list order from one sequence begun at Start, with a wait
 * between neighbours.
 */
#include "game/games/basketball/StarPsCtrl.h"

ENG_REGISTER(StarPsCtrl);

void StarPsCtrl::Reflect(eng::TypeBuilder<StarPsCtrl>& b) { b.Field("_psStars", &StarPsCtrl::_psStars); }

void StarPsCtrl::Start() { StartSequence(PlayInTurn()); }

eng::Sequence StarPsCtrl::PlayInTurn() {
    for (size_t i = 0; i < _psStars.size(); ++i) {
        // The first system plays at once; an empty slot is skipped but still takes up its
        // interval.
        if (i > 0) co_await eng::Wait{kInterval};
        if (auto* ps = _psStars[i].Get()) ps->Play();
    }
}

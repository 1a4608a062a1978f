/*
 * Registers the level's shape list and sun delay with reflection under their field names.
 */
#include "game/games/penguin/PFLevelCtrl.h"

ENG_REGISTER(PFLevelCtrl);

void PFLevelCtrl::Reflect(eng::TypeBuilder<PFLevelCtrl>& b) {
    b.Field("_shapeTpye", &PFLevelCtrl::_shapeTpye).Field("_acidRainTime", &PFLevelCtrl::_acidRainTime);
}

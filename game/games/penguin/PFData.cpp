/*
 * Registers both members under the names that PFJson uses in the file.
 */
#include "game/games/penguin/PFData.h"

void PFData::Reflect(eng::FieldList<PFData>& l) { l.Field("Level", &PFData::Level).Field("Star", &PFData::Star); }

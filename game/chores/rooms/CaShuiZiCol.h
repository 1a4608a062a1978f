#pragma once
#include "game/chores/rooms/DirtSpotCounter.h"

/// The cloth's spot counter: it wipes the water stains without a sound; three seconds after the last
/// one "完成擦水渍" ends the drying.
class CaShuiZiCol : public DirtSpotCounter {
    ENG_COMPONENT(CaShuiZiCol)
    /// Seconds from the last stain to "完成擦水渍".
    static constexpr float kDoneDelay = 3.0f;

    CaShuiZiCol();

    static void Reflect(eng::TypeBuilder<CaShuiZiCol>&) {}
};

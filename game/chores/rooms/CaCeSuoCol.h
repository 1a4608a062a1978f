#pragma once
#include "engine/anim/Armature.h"
#include "game/chores/rooms/DirtSpotCounter.h"

/// The toilet brush's spot counter: each dirt spot scrubs with "刷马桶"; from the third spot on the foam
/// (`_bubbleBone`) shows and plays "Scrub" in a loop, started again at every further spot. Two seconds
/// after the last spot "完成刷厕所" ends the brushing.
class CaCeSuoCol : public DirtSpotCounter {
    ENG_COMPONENT(CaCeSuoCol)
    /// Seconds from the last spot to "完成刷厕所".
    static constexpr float kDoneDelay = 2.0f;
    /// The foam shows once ColCount is this or less (the third of nine spots).
    static constexpr int kFoamAt = 6;
    static constexpr const char* kSound = "刷马桶";
    static constexpr const char* kFoamAnimation = "Scrub";

    CaCeSuoCol();

    /// The scrubbing foam, hidden until the third spot.
    eng::Ref<eng::Armature> _bubbleBone;
    /// Kept with the brush; nothing uses it.
    eng::Ref<eng::Object> _goTarget;

    static void Reflect(eng::TypeBuilder<CaCeSuoCol>& b);

protected:
    void OnSpot() override;
    void AfterCount() override;
};

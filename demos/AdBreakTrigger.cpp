/*
 * Start launches a sequence that sleeps for delay, then requests one ad.
 */
#include "demos/AdBreakTrigger.h"

#include "game/ads/UI_ShowAd.h"

ENG_REGISTER(AdBreakTrigger);

void AdBreakTrigger::Start() { StartSequence(Break()); }

eng::Sequence AdBreakTrigger::Break() {
    co_await eng::Wait{delay};
    UI_ShowAd::Instance()->LoadNShow(false);
}

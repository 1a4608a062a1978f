// The ad schedule reader: the input is a downloaded schedule document, read in each of the three forms
// the ad gate reads, and every decision is judged.
#include "FuzzSupport.h"

#include "game/ads/ScheduleReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    const std::string_view text = fuzz::AsText(data, size);
    using R = ScheduleReader;
    for (const R::Rules rules : {R::Rules{R::Layout::PlatformInGroup, true}, R::Rules{R::Layout::PlaformInApp, true},
                                 R::Rules{R::Layout::PlaformInApp, false}}) {
        const R::Reading reading = R::Read(text, rules, "LittleHelpers");
        for (const R::Entry& e : reading.entries) {
            (void)R::IsHide(e.decision);
            (void)R::LowerAscii(e.platform);
        }
    }
    return 0;
}

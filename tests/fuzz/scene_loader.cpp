// The scene loader: the input is a scene file, opened by name as the game opens its scenes, built and
// played for a few frames.
#include "FuzzSupport.h"

#include "engine/core/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    fuzz::WriteFile(fuzz::ScratchAssets() / "scenes" / "fuzz-input.json", data, size);
    auto world = fuzz::MakeWorld();
    if (world->LoadSceneNow("fuzz-input")) fuzz::Step(*world, 3);
    return 0;
}

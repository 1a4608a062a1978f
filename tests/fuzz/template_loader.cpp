// The template loader: the input is a template file, placed twice in a scene (once with a header and
// overrides of its own), built and played for a few frames.
#include "FuzzSupport.h"

#include "engine/core/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    fuzz::WriteFile(fuzz::ScratchAssets() / "templates" / "fuzz-input.json", data, size);
    static const nlohmann::json kScene = nlohmann::json::parse(R"({"objects": [
        {"template": "fuzz-input"},
        {"template": "fuzz-input", "id": "second", "name": "Second", "position": [1, 2, 0], "scale": 2,
         "overrides": [{"type": "Image", "fields": {"color": [1, 0, 0, 1]}},
                       {"path": "Button", "type": "Button", "fields": {"interactable": false}}]}]})");
    auto world = fuzz::MakeWorld();
    if (world->LoadSceneFromJson(kScene, "fuzz")) fuzz::Step(*world, 3);
    return 0;
}

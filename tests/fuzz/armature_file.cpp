// The armature files: the input is assets/armatures/<name>.json, shown by an Armature component as the
// game shows one, then every animation it holds is played and posed.
#include "FuzzSupport.h"

#include "engine/anim/Armature.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    const std::filesystem::path root = fuzz::ScratchDir() / "armature-file";
    fuzz::WriteFile(root / "armatures" / "fuzz-input.json", data, size);
    // The input first; the real assets behind it for the sprites it names.
    eng::Resources::SetRoots({root, eng::BuiltAssetsDir()});
    static const nlohmann::json kScene = nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 3.6}]},
        {"name": "Shown", "components": [{"type": "Armature", "armatureName": "fuzz-input"}]}]})");
    auto world = fuzz::MakeWorld();
    if (!world->LoadSceneFromJson(kScene, "fuzz")) return 0;
    fuzz::Step(*world, 2);
    auto* armature = world->FindComponent<eng::Armature>();
    if (!armature || !armature->Data()) return 0;
    for (const std::string& name : armature->AnimationNames()) {
        armature->Play(name, 2);
        fuzz::Step(*world, 4);
        for (float progress : {0.0f, 0.5f, 1.0f, 7.5f, -1.0f}) armature->GotoAndStopByProgress(name, progress);
        fuzz::Step(*world, 1);
    }
    return 0;
}

// The input-script reader: the input is a script file, read as the runner reads --script, and when it
// is accepted, played for at most 300 frames on a small scene (a camera, a tagged object and a button).
#include "FuzzSupport.h"

#include "app/ScriptRunner.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    auto doc = fuzz::ParseJson(data, size);
    if (!doc) return 0;
    std::string error;
    auto script = ScriptRunner::Parse(*doc, error);
    if (!script) return 0;
    // Screenshots are refused: an input names files.
    script->screenshot = [](const std::filesystem::path&) { return false; };

    static const nlohmann::json kScene = nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 3.6}]},
        {"name": "Target", "tag": "Spot", "position": [2, 1, 0],
         "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Button", "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
    auto world = fuzz::MakeWorld();
    if (!world->LoadSceneFromJson(kScene, "fuzz")) return 0;
    for (int i = 0; i < 300 && !script->Done(); ++i) {
        script->BeforeFrame(*world);
        if (script->Done()) break;
        fuzz::Step(*world, 1);
        script->AfterFrame(*world);
    }
    return 0;
}

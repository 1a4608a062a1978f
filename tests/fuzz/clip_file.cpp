// The clip files: the input is assets/clips/<name>.json, loaded by a ClipAnimation on an object with
// children (as the game's hint hands are), then every clip is played and sampled.
#include "FuzzSupport.h"

#include "engine/anim/ClipAnimation.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

// Runs before the first input, so the scratch folder and the headless settings are ready by then.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    const std::filesystem::path root = fuzz::ScratchDir() / "clip-file";
    fuzz::WriteFile(root / "clips" / "fuzz-input.json", data, size);
    // Has to follow ResetGlobals, which puts the default roots back. The input's folder comes
    // first, with the real assets behind it.
    eng::Resources::SetRoots({root, eng::BuiltAssetsDir()});
    // Parsed once and reused, as only the clip file changes between inputs. Two players load that
    // file, one over nested sprites and one over UI images, so its tracks meet both kinds of
    // object.
    static const nlohmann::json kScene = nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 3.6}]},
        {"name": "Hand", "components": [{"type": "SpriteRenderer"}, {"type": "ClipAnimation", "clipFiles": ["fuzz-input"]}],
         "children": [{"name": "Picture", "components": [{"type": "SpriteRenderer"}],
                       "children": [{"name": "Tip", "components": [{"type": "SpriteRenderer"}]}]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "components": [{"type": "Image"}, {"type": "ClipAnimation", "clipFiles": ["fuzz-input"]}],
             "children": [{"name": "Knob", "components": [{"type": "Image"}]}]}]}]})");
    auto world = fuzz::MakeWorld();
    if (!world->LoadSceneFromJson(kScene, "fuzz")) return 0;
    fuzz::Step(*world, 2);
    for (auto* player : world->FindComponents<eng::ClipAnimation>()) {
        // A file that yields no clips leaves nothing to loop over, and the run ends normally.
        for (const std::string& name : player->ClipNames()) {
            player->Play(name);
            fuzz::Step(*world, 4);
            // The start, two later times, one far past any ordinary end and one before the start.
            for (float t : {0.0f, 0.25f, 1.0f, 1e6f, -3.0f}) player->Sample(name, t);
            // Queued after Play and the samples, so the queue is used on a player that already has
            // a history.
            player->PlayQueued(name);
            fuzz::Step(*world, 1);
        }
    }
    // Any outcome that gets here counts as handled; a failure shows as a crash or an uncaught
    // exception, not as a return value.
    return 0;
}

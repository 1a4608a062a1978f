// The promotion list: the input is the channel's list file (Config/<channel>/SpreadUIConfig), read by
// the list's owner as the exit dialog reads it, then every entry is checked as the dialog uses it (its
// package name before the store is asked, its icon loaded by name).
#include "FuzzSupport.h"

#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/DesktopActivity.h"
#include "engine/render/Sprite.h"
#include "game/promotion/UIMoreGameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    const std::filesystem::path root = fuzz::ScratchDir() / "promotion-list";
    fuzz::WriteFile(root / (UIMoreGameConfig::PathOf(UIMoreGameConfig::Config::Oppo) + ".json"), data, size);
    eng::Resources::SetRoots({root, eng::BuiltAssetsDir()});
    auto world = fuzz::MakeWorld();
    for (const SpreadUINode& app : UIMoreGameConfig::Instance()->SpreadUIList()) {
        (void)eng::DesktopActivity::IsValidPackageName(app.Packname);
        (void)eng::Sprite::Load("Sprite/" + app.Sprite);
    }
    // Names come from the input: keep the sprite cache from growing with every run.
    eng::Sprite::ClearCache();
    return 0;
}

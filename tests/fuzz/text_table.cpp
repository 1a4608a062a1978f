// The text tables: the input is a language table, loaded as the game loads the Chinese and English
// tables and the subtitles, then looked up by each of its own keys.
#include "FuzzSupport.h"

#include "engine/io/Resources.h"
#include "game/localization/LanguageLocalization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ResetGlobals();
    const std::filesystem::path root = fuzz::ScratchDir() / "text-table";
    for (const char* table : {LanguageLocalization::Chinese, LanguageLocalization::Subtitle})
        fuzz::WriteFile(root / (std::string(table) + ".txt"), data, size);
    eng::Resources::SetRoots({root});
    LanguageLocalization::SetLanguage("Chinese", true);
    for (const auto& [key, text] : LanguageLocalization::Parse(fuzz::AsText(data, size))) {
        if (LanguageLocalization::GetLanguage(key) != text) __builtin_trap();
        (void)LanguageLocalization::GetSubtitle(key);
    }
    return 0;
}

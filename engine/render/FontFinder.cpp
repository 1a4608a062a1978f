/*
 * Asks fontconfig for fonts sorted by how well they suit simplified Chinese and returns the file
 * of the first whose character set holds two common Chinese characters and a Latin letter. The
 * path stays empty when fontconfig cannot start or no font passes.
 */
#include "engine/render/FontFinder.h"

#include <fontconfig/fontconfig.h>

namespace eng {

std::filesystem::path FindChineseFont() {
    std::filesystem::path found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont && found.empty(); ++i) {
            FcCharSet* cs = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch) continue;
            // 中 文 and Latin letters: the face must carry both languages.
            if (!FcCharSetHasChar(cs, 0x4E2D) || !FcCharSetHasChar(cs, 0x6587) || !FcCharSetHasChar(cs, 'A')) continue;
            // The string belongs to the font set, so it is copied into found before the set is
            // destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                found = reinterpret_cast<const char*>(file);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return found;
}

} // namespace eng

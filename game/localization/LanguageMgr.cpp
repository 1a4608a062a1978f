/*
 * Settles the run's language once. Both entry points go through Set, which has
 * LanguageLocalization load the text table and then lowers a process-wide flag, so whichever runs
 * first decides and later calls change nothing.
 */
#include "game/localization/LanguageMgr.h"

#include <optional>
#include <string>

#include "engine/core/RunSettings.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(LanguageMgr);

bool LanguageMgr::_isFirstTimeSetLanguage = true;

void LanguageMgr::Reflect(eng::TypeBuilder<LanguageMgr>& b) { b.Field("CurrentLanguage", &LanguageMgr::CurrentLanguage); }

namespace {

// The language of --lang, when it names one.
std::optional<LanguageMgr::Language> RunLanguage() {
    // Only the exact strings "zh" and "en" count; anything else, "ZH" included, reads as no
    // override, and Awake then falls back to CurrentLanguage.
    const std::string& over = eng::RunSettings::Get().languageOverride;
    if (over == "zh") return LanguageMgr::Language::Chinese;
    if (over == "en") return LanguageMgr::Language::English;
    return std::nullopt;
}

void Set(LanguageMgr::Language lang) {
    LanguageLocalization::SetLanguage(lang == LanguageMgr::Language::Chinese ? "Chinese" : "English", false);
    LanguageMgr::_isFirstTimeSetLanguage = false;
}

} // namespace

void LanguageMgr::Awake() {
    if (_isFirstTimeSetLanguage) Set(RunLanguage().value_or(CurrentLanguage));
}

void LanguageMgr::ApplyRunLanguage() {
    if (auto lang = RunLanguage(); lang && _isFirstTimeSetLanguage) Set(*lang);
}

#include "game/localization/LanguageMgr.h"

#include "engine/core/RunSettings.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(LanguageMgr);

bool LanguageMgr::_isFirstTimeSetLanguage = true;

void LanguageMgr::Reflect(eng::TypeBuilder<LanguageMgr>& b) { b.Field("CurrentLanguage", &LanguageMgr::CurrentLanguage); }

void LanguageMgr::Awake() {
    if (!_isFirstTimeSetLanguage) return;
    Language lang = CurrentLanguage;
    const std::string& over = eng::RunSettings::Get().languageOverride;
    if (over == "zh") lang = Language::Chinese;
    else if (over == "en") lang = Language::English;
    LanguageLocalization::SetLanguage(lang == Language::Chinese ? "Chinese" : "English", false);
    _isFirstTimeSetLanguage = false;
}

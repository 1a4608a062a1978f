#pragma once
#include "engine/core/TypeRegistry.h"

/// Picks the run's language once, from the first LanguageMgr created (the entrance's); --lang
/// overrides it for the run.
class LanguageMgr : public eng::Component {
    ENG_COMPONENT(LanguageMgr)
    enum class Language { Chinese = 0, English = 1 };
    Language CurrentLanguage = Language::Chinese;

    static void Reflect(eng::TypeBuilder<LanguageMgr>& b);
    void Awake() override;
    /// Sets the --lang language at once, before any scene: a run started on a scene without a LanguageMgr
    /// (--scene 清洁客厅) plays in it too. Nothing without the flag or once the language is decided.
    static void ApplyRunLanguage();

    /// True until the first LanguageMgr has set the language (process-wide).
    static bool _isFirstTimeSetLanguage;
};

ENG_ENUM_NAMES(LanguageMgr::Language, "Chinese", "English")

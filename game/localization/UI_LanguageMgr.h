#pragma once
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

/// The language switch of a settings panel: shows the language's pictures on its images (named after
/// their objects) and switches the language with its two toggles, reloading the scene so that every
/// component picks its language's assets again.
class UI_LanguageMgr : public eng::Component {
    ENG_COMPONENT(UI_LanguageMgr)
    /// Images localized by their objects' names (LanguageLocalization::GetImg).
    std::vector<eng::Ref<eng::Image>> _imgs;
    eng::Ref<eng::Toggle> _togCN;
    eng::Ref<eng::Toggle> _togENG;

    static void Reflect(eng::TypeBuilder<UI_LanguageMgr>& b);
    void Start() override;

    /// Switches to Chinese and reloads the active scene; nothing when Chinese is already in use.
    void SetChinese();
    /// Switches to English and reloads the active scene; nothing when English is already in use.
    void SetEnglish();
};

#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

/// The about panel: the maker's web page ("关于我们"), optionally the protocol page ("隐私协议"), and the
/// about text in each language with its close button, which hides both texts.
class UIAboutUsMgr : public eng::Component {
    ENG_COMPONENT(UIAboutUsMgr)
    enum class Language { Chinese = 0, English = 1 };

    /// Found before the first frame: the buttons of the objects "关于我们" and (with IsShowXieYi) "隐私协议".
    eng::Ref<eng::Button> _btnAboutUs, _btnXieYi;
    eng::Ref<eng::Button> _btnClose_Cn, _btnClose_En;
    eng::Ref<eng::Object> _goScroll_Cn, _goScroll_En;
    /// Whether the protocol button is wired.
    bool IsShowXieYi = false;
    /// Set in the scene; nothing depends on them.
    Language CurrentLanguage = Language::Chinese;
    eng::Ref<eng::Object> _goScroll;

    static constexpr const char* kAboutUsName = "关于我们";
    static constexpr const char* kXieYiName = "隐私协议";

    static void Reflect(eng::TypeBuilder<UIAboutUsMgr>& b);
    void OnEnable() override;
    void Start() override;

private:
    void CloseTexts();
};

ENG_ENUM_NAMES(UIAboutUsMgr::Language, "Chinese", "English")

/*
 * Wires the about panel's buttons and shows the about text that fits the current language.
 * OnEnable picks one of the two text objects at each opening, while Start adds the click handlers
 * once. The web and protocol buttons are looked up by object name; the two close buttons are set
 * as fields and share CloseTexts.
 */
#include "game/promotion/UIAboutUsMgr.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/ActivityBridge.h"
#include "game/audio/AudioManager.h"
#include "game/localization/LanguageLocalization.h"
#include "game/promotion/MakerInfo.h"

ENG_REGISTER(UIAboutUsMgr);

void UIAboutUsMgr::Reflect(eng::TypeBuilder<UIAboutUsMgr>& b) {
    b.Field("_btnClose_Cn", &UIAboutUsMgr::_btnClose_Cn)
        .Field("_btnClose_En", &UIAboutUsMgr::_btnClose_En)
        .Field("_goScroll_Cn", &UIAboutUsMgr::_goScroll_Cn)
        .Field("_goScroll_En", &UIAboutUsMgr::_goScroll_En)
        .Field("IsShowXieYi", &UIAboutUsMgr::IsShowXieYi)
        .Field("CurrentLanguage", &UIAboutUsMgr::CurrentLanguage)
        .Field("_goScroll", &UIAboutUsMgr::_goScroll);
}

namespace {
eng::Button* ButtonOf(eng::World& world, const char* name) {
    // Inactive objects are searched too, so a button on a hidden panel is still found. The result
    // is null when the object or its Button is absent, and callers must check it.
    eng::Object* o = world.FindIncludingInactive(name);
    return o ? o->GetComponent<eng::Button>() : nullptr;
}
} // namespace

// Each time the panel opens it shows the text of the current language again: a text closed the last
// time would otherwise leave the reopened panel empty.
void UIAboutUsMgr::OnEnable() {
    // The two objects get opposite values, so one text replaces the other and they do not overlap.
    if (_goScroll_Cn) _goScroll_Cn->SetActive(LanguageLocalization::IsChinese);
    if (_goScroll_En) _goScroll_En->SetActive(!LanguageLocalization::IsChinese);
}

void UIAboutUsMgr::Start() {
    _btnAboutUs = eng::Ref<eng::Button>(ButtonOf(GetWorld(), kAboutUsName));
    if (_btnAboutUs) {
        _btnAboutUs->onClick.AddListener(*this, [] {
            AudioManager::Instance()->PlayEffect("按钮", false);
            // The address is read from MakerInfo at the click, not when the button is wired.
            eng::ActivityBridge::Current().OpenURL(MakerInfo::Get().web);
        });
    }
    for (const auto& close : {_btnClose_Cn, _btnClose_En})
        if (close) close->onClick.AddListener(*this, [this] { CloseTexts(); });
    // Only the protocol button is wired after this return; anything the panel needs regardless of
    // IsShowXieYi belongs above it.
    if (!IsShowXieYi) return;
    _btnXieYi = eng::Ref<eng::Button>(ButtonOf(GetWorld(), kXieYiName));
    if (_btnXieYi) {
        _btnXieYi->onClick.AddListener(*this, [] {
            AudioManager::Instance()->PlayEffect("按钮", false);
            eng::ActivityBridge::Current().Call("GoToProtocol");
        });
    }
}

void UIAboutUsMgr::CloseTexts() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    // Both texts are hidden whichever close button was pressed. The panel object itself is left
    // active here, and the next OnEnable brings the fitting text back.
    if (_goScroll_Cn) _goScroll_Cn->SetActive(false);
    if (_goScroll_En) _goScroll_En->SetActive(false);
}

#include "game/localization/UI_LanguageMgr.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(UI_LanguageMgr);

void UI_LanguageMgr::Reflect(eng::TypeBuilder<UI_LanguageMgr>& b) {
    b.Field("_imgs", &UI_LanguageMgr::_imgs)
        .Field("_togCN", &UI_LanguageMgr::_togCN)
        .Field("_togENG", &UI_LanguageMgr::_togENG)
        .Op("SetChinese", &UI_LanguageMgr::SetChinese)
        .Op("SetEnglish", &UI_LanguageMgr::SetEnglish);
}

void UI_LanguageMgr::Start() {
    for (const auto& img : _imgs) {
        if (!img) continue;
        LanguageLocalization::Show(*img, LanguageLocalization::GetImg(img->GetObject().Name()));
        img->SetNativeSize();
    }
    // The state is shown without notifying, and only a toggle being switched on asks for its language:
    // a toggle that its group switches off (or that starts on in the scene) must not switch back.
    eng::Toggle* on = LanguageLocalization::IsChinese ? _togCN.Get() : _togENG.Get();
    if (on) on->SetIsOn(true, false);
    if (_togCN)
        _togCN->onValueChanged.AddListener(*this, [this](bool isOn) {
            if (isOn) SetChinese();
        });
    if (_togENG)
        _togENG->onValueChanged.AddListener(*this, [this](bool isOn) {
            if (isOn) SetEnglish();
        });
}

void UI_LanguageMgr::SetChinese() {
    if (LanguageLocalization::IsChinese) return;
    LanguageLocalization::SetLanguage("Chinese", false);
    GetWorld().ReloadScene();
}

void UI_LanguageMgr::SetEnglish() {
    if (!LanguageLocalization::IsChinese) return;
    LanguageLocalization::SetLanguage("English", false);
    GetWorld().ReloadScene();
}

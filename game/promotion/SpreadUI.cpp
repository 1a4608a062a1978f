/*
 * Drives three sound switches and slides named panels in and out over a shared mask. Start matches
 * the switches to AudioManager's mute states and then subscribes, so later flips reach the audio
 * manager through the OnClick methods. Show and Close find a panel by its object name and animate
 * it, while m_open records the panels slid in and decides when the mask may go. The rating and
 * grown-ups entries play the click sound and open screens of their own.
 */
#include "game/promotion/SpreadUI.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/parents/GrownUpsCorner.h"

ENG_REGISTER(SpreadUI);

void SpreadUI::Reflect(eng::TypeBuilder<SpreadUI>& b) {
    b.Field("togBGM", &SpreadUI::togBGM)
        .Field("togEffect", &SpreadUI::togEffect)
        .Field("togVoice", &SpreadUI::togVoice)
        .Field("_goMask", &SpreadUI::_goMask)
        .Op("Show", &SpreadUI::Show)
        .Op("Close", &SpreadUI::Close)
        .Op("OnClickBGM", &SpreadUI::OnClickBGM)
        .Op("OnClickEffect", &SpreadUI::OnClickEffect)
        .Op("OnClickVoice", &SpreadUI::OnClickVoice)
        .Op("ShowRateUs", &SpreadUI::ShowRateUs)
        .Op("ShowGrownUpsCorner", &SpreadUI::ShowGrownUpsCorner);
}

void SpreadUI::Start() {
    AudioManager* audio = AudioManager::Instance();
    // Each switch shows on exactly when its channel is audible. Set without notifying, so opening the
    // panel never flips a channel: the mute states stay as they were whatever the scene's toggles start at.
    const std::pair<eng::Ref<eng::Toggle>, bool> switches[] = {
        {togBGM, audio->IsMuteBGM()}, {togEffect, audio->IsMuteEffect()}, {togVoice, audio->IsMuteVoice()}};
    for (const auto& [toggle, muted] : switches) {
        if (!toggle) continue;
        toggle->SetIsOn(!muted, false);
        ShowState(toggle.Get());
    }
    // The handlers drop the toggle's new value, and the audio manager's OnClick calls carry no on
    // or off state. Switch and channel therefore stay in step only because they were matched
    // above, before these listeners exist.
    if (togBGM) togBGM->onValueChanged.AddListener(*this, [this](bool) { OnClickBGM(); });
    if (togEffect) togEffect->onValueChanged.AddListener(*this, [this](bool) { OnClickEffect(); });
    if (togVoice) togVoice->onValueChanged.AddListener(*this, [this](bool) { OnClickVoice(); });
}

// A switch that is off shows its crossed-out picture, a child named "Off".
void SpreadUI::ShowState(eng::Toggle* toggle) {
    if (!toggle) return;
    if (eng::Object* off = toggle->GetObject().Child("Off")) off->SetActive(!toggle->isOn);
}

void SpreadUI::OnClickBGM() {
    AudioManager::Instance()->OnClickBGM();
    AudioManager::Instance()->PlayEffect("按钮", false);
    ShowState(togBGM.Get());
}

void SpreadUI::OnClickEffect() {
    // The channel is switched before the click sound is requested, so the sound already falls
    // under the new effect state.
    AudioManager::Instance()->OnClickEffect();
    AudioManager::Instance()->PlayEffect("按钮", false);
    ShowState(togEffect.Get());
}

void SpreadUI::OnClickVoice() {
    AudioManager::Instance()->OnClickVoice();
    AudioManager::Instance()->PlayEffect("按钮", false);
    ShowState(togVoice.Get());
}

void SpreadUI::Show(const std::string& objName) {
    AudioManager::Instance()->PlayEffect("按钮", false);
    // Inactive objects have to be searched too, because Close deactivates a panel once it is out.
    eng::Object* obj = GetWorld().FindIncludingInactive(objName);
    if (!obj) {
        eng::Log::Warning("SpreadUI: no panel named " + objName);
        return;
    }
    eng::Tweens::KillAll(*obj); // a panel still sliding out must not hide itself once shown again
    obj->SetActive(true);
    // No start position is set, so the panel slides in from wherever it stands, even halfway out.
    // OutBack carries it a little past y 0 before it settles.
    if (auto* rect = obj->GetComponent<eng::RectTransform>())
        eng::UiTweens::DOAnchorPosY(*rect, 0, kSlideSeconds).SetEase(eng::Ease::OutBack);
    if (_goMask) _goMask->SetActive(true);
    // Removes dead references and any earlier entry of this panel, so showing it twice in a row
    // still leaves one entry.
    std::erase_if(m_open, [obj](const eng::Ref<eng::Object>& o) { return !o || o.Get() == obj; });
    m_open.emplace_back(obj);
}

void SpreadUI::Close(const std::string& objName) {
    AudioManager::Instance()->PlayEffect("按钮", false);
    eng::Object* obj = GetWorld().FindIncludingInactive(objName);
    if (!obj) {
        eng::Log::Warning("SpreadUI: no panel named " + objName);
        return;
    }
    // Stops a slide-in that is still running, which would otherwise pull the panel's y against the
    // slide out.
    eng::Tweens::KillAll(*obj);
    eng::Ref<eng::Object> panel(obj);
    // The entry goes now and not when the slide ends; if Show is called during the slide, it adds
    // the panel afresh.
    std::erase_if(m_open, [obj](const eng::Ref<eng::Object>& o) { return !o || o.Get() == obj; });
    // This may run half a second later, when the panel or this component may be gone. The panel is
    // checked through its own reference, and self is checked before m_open and _goMask are reached
    // through this.
    auto hide = [this, panel, self = eng::Ref<SpreadUI>(this)] {
        if (panel) panel->SetActive(false);
        if (!self) return;
        // The mask goes with the last panel; closing an info panel leaves it under the settings panel.
        std::erase_if(m_open, [](const eng::Ref<eng::Object>& o) { return !o || !o->ActiveSelf(); });
        // By now m_open lists only panels that are still active. One that was hidden by other
        // means than Close has been dropped too and cannot keep the mask up.
        if (m_open.empty() && _goMask) _goMask->SetActive(false);
    };
    // A panel without a RectTransform cannot slide, so it is hidden at once.
    if (auto* rect = obj->GetComponent<eng::RectTransform>())
        eng::UiTweens::DOAnchorPosY(*rect, kOutY, kSlideSeconds).OnComplete(hide);
    else hide();
}

void SpreadUI::ShowRateUs() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    GetWorld().InstantiateTemplate(kRateTemplate);
}

void SpreadUI::ShowGrownUpsCorner() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    GrownUpsCorner::Ask();
}

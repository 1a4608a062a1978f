#include "game/shell/GameUI.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VoiceManager.h"
#include "game/core/SceneMgr.h"
#include "game/core/WaitToDoSomething.h"
#include "game/localization/LanguageLocalization.h"

ENG_REGISTER(GameUI);

void GameUI::Reflect(eng::TypeBuilder<GameUI>& b) {
    b.Field("objUI", &GameUI::objUI)
        .Field("objPauseButton", &GameUI::objPauseButton)
        .Field("_img", &GameUI::_img)
        .Op("Pause", &GameUI::Pause)
        .Op("Continue", &GameUI::Continue)
        .Op("Replay", &GameUI::Replay)
        .Op("Return", &GameUI::Return);
}

eng::Vec2 GameUI::ReferenceForScreen() {
    return eng::Screen::GetOrientation() == eng::Orientation::LandscapeLeft ? eng::Canvas::kLandscapeReference
                                                                            : eng::Canvas::kPortraitReference;
}

void GameUI::LocalizeImage(eng::Image& img) {
    const std::string& name = img.GetObject().Name();
    auto sprite = LanguageLocalization::GetImg(name);
    if (!sprite) {
        // No picture: show nothing rather than the image's plain rectangle.
        img.SetEnabled(false);
        return;
    }
    img.SetSprite(sprite);
    img.SetNativeSize();
    for (const auto& child : img.GetObject().Children())
        if (auto* label = child->GetComponent<eng::Text>()) {
            if (auto words = LanguageLocalization::GetLanguage(name)) label->SetText(*words);
            break;
        }
}

void GameUI::Start() {
    eng::EventSystem::Of(GetWorld());
    // A portrait scene (basketball) turns the screen before this first frame: the pause button takes
    // the portrait layout from the start, not only once the menu has been opened.
    SetCanvasResolution();
    if (_img) LocalizeImage(*_img);
}

void GameUI::SetCanvasResolution() {
    if (auto* canvas = GetObject().GetComponentInParent<eng::Canvas>()) canvas->SetReferenceResolution(ReferenceForScreen());
}

void GameUI::Pause() {
    SetCanvasResolution();
    AudioManager::Instance()->PlayEffect("按钮", false);
    GetWorld().SetTimeScale(0);
    if (objUI) objUI->SetActive(true);
    if (objPauseButton) objPauseButton->SetActive(false);
}

void GameUI::Continue() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    GetWorld().SetTimeScale(1);
    if (objUI) objUI->SetActive(false);
    if (objPauseButton) objPauseButton->SetActive(true);
}

void GameUI::Replay() {
    AudioManager::Instance()->PlayEffect("按钮", false);
    GetWorld().SetTimeScale(1);
    StopSpokenLines();
    GetWorld().ReloadScene();
    if (objUI) objUI->SetActive(false);
    // The reload happens at the end of the frame; a delayed call due before then must not run.
    for (WaitToDoSomething* service : GetWorld().FindComponents<WaitToDoSomething>(true)) service->StopAllSequences();
}

void GameUI::Return(const std::string& sceneName) {
    AudioManager::Instance()->PlayEffect("按钮", false);
    GetWorld().SetTimeScale(1);
    StopSpokenLines();
    SceneMgr::Instance().LoadNextScene(sceneName);
    if (objUI) objUI->SetActive(false);
}

void GameUI::StopSpokenLines() {
    // The voice manager outlives the scene: a sequence of lines left running would go on speaking over
    // the next scene, and its pending wait would cut that scene's opening line short.
    if (VoiceManager* voices = VoiceManager::Instance()) voices->StopDelayCallVoices();
}

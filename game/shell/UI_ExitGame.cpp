/*
 * Awake settles whether this copy is the one that persists, and Start and Update do nothing on a
 * duplicate. The back key leads to Show, which saves the time scale, freezes the world and draws
 * an app; Close restores that scale. GoToShownApp relies on the _index and m_hasApp that Show left
 * behind. Both read the same cached promotion list, so the index still means the app on display.
 */
#include "game/shell/UI_ExitGame.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/ActivityBridge.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioManager.h"
#include "game/localization/LanguageLocalization.h"
#include "game/promotion/UIMoreGameConfig.h"
#include "game/shell/GameUI.h"

ENG_REGISTER(UI_ExitGame);

void UI_ExitGame::Reflect(eng::TypeBuilder<UI_ExitGame>& b) {
    b.Field("_index", &UI_ExitGame::_index)
        .Field("objExitUI", &UI_ExitGame::objExitUI)
        .Field("_imgs", &UI_ExitGame::_imgs)
        .Field("_gameIcon", &UI_ExitGame::_gameIcon)
        .Field("_btnGo", &UI_ExitGame::_btnGo)
        .Field("_txtGameName", &UI_ExitGame::_txtGameName)
        .Field("_uiMore", &UI_ExitGame::_uiMore)
        .Op("Show", &UI_ExitGame::Show)
        .Op("Close", &UI_ExitGame::Close)
        .Op("ExitGame", &UI_ExitGame::ExitGame)
        .Op("GoToShownApp", &UI_ExitGame::GoToShownApp);
}

// Has to be decided in Awake, because Start and Update both test the flag before doing any work.
void UI_ExitGame::Awake() { m_duplicate = !ApplyPersistentRule(); }

void UI_ExitGame::Start() {
    if (m_duplicate) return;
    if (!_uiMore) {
        UI_More* more = GetObject().GetComponent<UI_More>();
        _uiMore = eng::Ref<UI_More>(more ? more : GetObject().AddComponent<UI_More>());
    }
    if (_btnGo) _btnGo->onClick.AddListener(*this, [this] { GoToShownApp(); });
    // Taken here, in the first scene, where the build's channel configuration is placed; a later
    // scene without one would make a default configuration and promote another channel's apps.
    SpreadUIList();
}

void UI_ExitGame::Update() {
    if (m_duplicate) return;
    if (!GetWorld().Sys<eng::InputSystem>().GetKeyDown("Back")) return;
    if (GetWorld().ActiveSceneName() == kLoadingScene) return;
    Show();
}

bool UI_ExitGame::IsShown() const { return objExitUI && objExitUI->ActiveSelf(); }

void UI_ExitGame::Show() {
    // Without this return a second back press would save the frozen 0 as the scale to restore, and
    // Close would leave the game stopped.
    if (IsShown()) return;
    if (auto* canvas = GetObject().GetComponentInParent<eng::Canvas>())
        canvas->SetReferenceResolution(GameUI::ReferenceForScreen());
    for (const auto& img : _imgs)
        if (img) GameUI::LocalizeImage(*img);
    // Read before the freeze on the next line. Opened over a pause menu it saves 0 and Close gives
    // back 0; opened during normal play it saves 1 and gives back 1.
    m_timeScaleBeforeShow = GetWorld().Time().timeScale;
    GetWorld().SetTimeScale(0);
    AudioManager::Instance()->PlayEffect("按钮", false);
    if (objExitUI) objExitUI->SetActive(true);

    const std::vector<SpreadUINode>& list = SpreadUIList();
    m_hasApp = !list.empty();
    if (m_hasApp) {
        // The bound is inclusive: a list of 3 draws 0, 1 or 2. The empty list is excluded above,
        // as its range would be 0 to -1.
        _index = GetWorld().Rng().IntInclusive(0, static_cast<int>(list.size()) - 1);
        const SpreadUINode& app = list[static_cast<size_t>(_index)];
        if (_gameIcon) _gameIcon->SetSprite("Sprite/" + app.Sprite);
        if (_txtGameName) _txtGameName->SetText(LanguageLocalization::IsChinese ? app.Name : app.GlobalName);
    }
    // Without an app the dialog shows no icon, and no go button that would do nothing.
    if (_gameIcon) _gameIcon->GetObject().SetActive(m_hasApp);
    if (_btnGo) _btnGo->GetObject().SetActive(m_hasApp);
    if (_txtGameName) _txtGameName->GetObject().SetActive(m_hasApp);
}

void UI_ExitGame::Close() {
    if (!IsShown()) return;
    GetWorld().SetTimeScale(m_timeScaleBeforeShow);
    AudioManager::Instance()->PlayEffect("按钮", false);
    if (objExitUI) objExitUI->SetActive(false);
}

void UI_ExitGame::ExitGame() { eng::ActivityBridge::Current().Call("ExitGame"); }

void UI_ExitGame::GoToShownApp() {
    const std::vector<SpreadUINode>& list = SpreadUIList();
    // _index alone cannot tell whether an app is shown, since it starts at 0 and is a reflected
    // field; m_hasApp says so, and the range test covers a loaded index that does not fit the
    // list.
    if (!m_hasApp || _index < 0 || static_cast<size_t>(_index) >= list.size() || !_uiMore) return;
    _uiMore->GoToApp(list[static_cast<size_t>(_index)].Packname);
    // The store page does not close the dialog: the game stays frozen under it until Close.
    if (IsShown()) GetWorld().SetTimeScale(0);
}

const std::vector<SpreadUINode>& UI_ExitGame::SpreadUIList() {
    // The optional separates "not fetched yet" from "fetched and empty", so an empty list is not
    // asked for again. The copy lives in the component, which keeps the returned reference valid
    // between calls.
    if (!_spreadUIList) _spreadUIList = UIMoreGameConfig::Instance()->SpreadUIList();
    return *_spreadUIList;
}

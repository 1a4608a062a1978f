#pragma once
#include <optional>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/promotion/SpreadUINode.h"
#include "game/promotion/UI_More.h"

/// The quit dialog, opened by the device's back key in every scene but the loading screen: one
/// promoted app to try, stay, or quit. Kept across scene loads (a copy in a later scene destroys its
/// own object). While it shows the game is frozen (time scale 0); closing it gives back the time scale
/// it found, so a pause menu under it stays paused.
class UI_ExitGame : public Singleton<UI_ExitGame> {
    ENG_COMPONENT(UI_ExitGame)
    /// The scene in which the back key is ignored.
    static constexpr const char* kLoadingScene = "SceneLoading";

    /// The dialog, hidden until Show.
    eng::Ref<eng::Object> objExitUI;
    /// Images given the localized UI picture named after their objects (and their text label child the
    /// words of that name).
    std::vector<eng::Ref<eng::Image>> _imgs;
    /// The promoted app's icon.
    eng::Ref<eng::Image> _gameIcon;
    /// Opens the promoted app's store page.
    eng::Ref<eng::Button> _btnGo;
    /// Optional: the promoted app's name, in the current language.
    eng::Ref<eng::Text> _txtGameName;
    /// Opens store pages; added to this object at start when not set.
    eng::Ref<UI_More> _uiMore;
    /// Position in the promotion list of the app shown.
    int _index = 0;

    static void Reflect(eng::TypeBuilder<UI_ExitGame>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Opens the dialog (nothing when it is already open) with a promoted app picked at random.
    void Show();
    /// Closes the dialog and gives back the time scale it found.
    void Close();
    /// Asks the activity to end the application.
    void ExitGame();
    /// The go button's action: the store page of the app shown; nothing when none is.
    void GoToShownApp();
    /// True while the dialog shows.
    bool IsShown() const;

    /// The promotion list of the build's channel, taken on first use and kept.
    const std::vector<SpreadUINode>& SpreadUIList();

private:
    std::optional<std::vector<SpreadUINode>> _spreadUIList;
    bool m_duplicate = false;
    bool m_hasApp = false;
    float m_timeScaleBeforeShow = 1;
};

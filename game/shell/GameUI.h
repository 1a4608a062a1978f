#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/Singleton.h"

/// The pause button and pause menu of a level scene (on the pause canvas): pause, continue, replay and
/// return. Belongs to its scene. The scenes carry it as the template "GameUI".
class GameUI : public Singleton<GameUI> {
    ENG_COMPONENT(GameUI)
    /// The pause menu, hidden until Pause.
    eng::Ref<eng::Object> objUI;
    /// The pause button, hidden while the menu shows.
    eng::Ref<eng::Object> objPauseButton;
    /// An image given the localized UI picture named after its object (a text label child, if any, gets
    /// the localized words of that name).
    eng::Ref<eng::Image> _img;

    static void Reflect(eng::TypeBuilder<GameUI>& b);
    void Start() override;

    /// Freezes the game (time scale 0) and shows the menu, laid out for the screen's orientation.
    void Pause();
    /// Unfreezes the game and hides the menu.
    void Continue();
    /// Reloads the active scene directly, dropping every pending delayed call and spoken line first.
    void Replay();
    /// Goes to sceneName through the loading screen, stopping the spoken lines first.
    void Return(const std::string& sceneName);

    /// The canvas reference resolution for the current screen: 1920 x 1080 in landscape-left, else
    /// 1080 x 2340.
    static eng::Vec2 ReferenceForScreen();
    /// Gives img the localized UI picture named after its object, at its own size, and a Text child the
    /// localized words of that name. Shared with the quit dialog.
    static void LocalizeImage(eng::Image& img);

private:
    void SetCanvasResolution();
    void StopSpokenLines();
};

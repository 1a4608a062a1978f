#pragma once
#include <optional>
#include <string>

#include "game/core/NormalSingleton.h"

/// Changes scenes through the loading scene "SceneLoading", which loads the target named here.
class SceneMgr : public NormalSingleton<SceneMgr> {
public:
    /// The scene to load after the loading scene; the most recent request.
    std::optional<std::string> SceneName;
    /// Remembers sceneName, switches to the loading scene at the end of the frame and turns the screen
    /// to landscape-left.
    void LoadNextScene(const std::string& sceneName);
};

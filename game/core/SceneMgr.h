#pragma once
#include <optional>
#include <string>

#include "game/core/NormalSingleton.h"

/// Changes scenes through the loading scene "SceneLoading", which loads the target named here.
class SceneMgr : public NormalSingleton<SceneMgr> {
public:
    static constexpr const char* kLoadingScene = "SceneLoading";
    /// The scene to load after the loading scene; the most recent request.
    std::optional<std::string> SceneName;
    /// The scene the request was made from: where the loading screen goes back to when SceneName cannot
    /// be loaded.
    std::optional<std::string> ReturnSceneName;
    /// Remembers sceneName (and the active scene to come back to), switches to the loading scene at the
    /// end of the frame and turns the screen to landscape-left.
    void LoadNextScene(const std::string& sceneName);
};

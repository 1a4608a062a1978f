#include "game/core/SceneMgr.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"

void SceneMgr::LoadNextScene(const std::string& sceneName) {
    SceneName = sceneName;
    if (eng::World* w = eng::World::Current()) w->LoadScene("SceneLoading");
    if (eng::Screen::GetOrientation() != eng::Orientation::LandscapeLeft) eng::Screen::SetOrientation(eng::Orientation::LandscapeLeft);
}

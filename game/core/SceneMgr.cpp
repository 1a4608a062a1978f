/*
 * Records a scene request and then loads the loading scene, which reads it.
 */
#include "game/core/SceneMgr.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"

void SceneMgr::LoadNextScene(const std::string& sceneName) {
    SceneName = sceneName;
    eng::World* w = eng::World::Current();
    // A request made from the loading scene keeps the earlier return scene, so going back does not
    // lead there.
    if (w && w->ActiveSceneName() != kLoadingScene && !w->ActiveSceneName().empty()) ReturnSceneName = w->ActiveSceneName();
    if (w) w->LoadScene(kLoadingScene);
    if (eng::Screen::GetOrientation() != eng::Orientation::LandscapeLeft)
        eng::Screen::SetOrientation(eng::Orientation::LandscapeLeft);
}

/*
 * Start walks a table of button and scene pairs and gives each button that is set its own click
 * listener. One name serves twice on a click: it is reported to UI_Analytics as the page and then
 * loaded as the scene.
 */
#include "game/shell/UIMiniGameMgr.h"

#include "engine/core/Object.h"
#include "game/audio/AudioManager.h"
#include "game/core/SceneMgr.h"
#include "game/core/UI_Analytics.h"

ENG_REGISTER(UIMiniGameMgr);

void UIMiniGameMgr::Reflect(eng::TypeBuilder<UIMiniGameMgr>& b) {
    b.Field("_btnGame1", &UIMiniGameMgr::_btnGame1)
        .Field("_btnGame2", &UIMiniGameMgr::_btnGame2)
        .Field("_btnGame3", &UIMiniGameMgr::_btnGame3);
}

void UIMiniGameMgr::Start() {
    const std::pair<eng::Ref<eng::Button>, const char*> games[] = {
        {_btnGame1, "保护企鹅"}, {_btnGame2, "投篮游戏"}, {_btnGame3, "药丸小游戏"}};
    for (const auto& [button, scene] : games) {
        if (!button) continue;
        // The name is copied into the listener, since the games array ends with Start while clicks
        // come later.
        button->onClick.AddListener(*this, [scene = std::string(scene)] {
            AudioManager::Instance()->PlayEffect("按钮", false);
            UI_Analytics::Instance()->PageBegin(scene);
            SceneMgr::Instance().LoadNextScene(scene);
        });
    }
}

/*
 * Resets two stored integers and wires the chore buttons to their scenes. Awake does the reset
 * before Start attaches the click listeners, so both values are 0 by the time a chore can be
 * opened from here. A click logs the scene name and hands it to SceneMgr.
 */
#include "game/shell/SelectGame.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/io/KeyValueStore.h"
#include "game/core/SceneMgr.h"

ENG_REGISTER(SelectGame);

void SelectGame::Reflect(eng::TypeBuilder<SelectGame>& b) {
    b.Field("_btnLv1", &SelectGame::_btnLv1)
        .Field("_btnLv2", &SelectGame::_btnLv2)
        .Field("_btnLv3", &SelectGame::_btnLv3)
        .Field("_btnLv4", &SelectGame::_btnLv4)
        .Field("_btnLv5", &SelectGame::_btnLv5);
}

void SelectGame::Awake() {
    eng::KeyValueStore::Main().SetInt("叠被子", 0);
    eng::KeyValueStore::Main().SetInt("整理抽屉", 0);
}

void SelectGame::Start() {
    const std::pair<eng::Ref<eng::Button>, const char*> levels[] = {
        {_btnLv1, "整理房间入口"}, {_btnLv2, "清洁客厅"}, {_btnLv3, "洗衣服"}, {_btnLv4, "烫叠衣服"}, {_btnLv5, "清洁厕所"}};
    for (const auto& [button, scene] : levels) {
        if (!button) continue;
        // Each listener owns a std::string copy of its scene name, because the levels array is
        // gone once Start returns.
        button->onClick.AddListener(*this, [scene = std::string(scene)] {
            eng::Log::Info("关卡选择 " + scene);
            SceneMgr::Instance().LoadNextScene(scene);
        });
    }
}

/*
 * Awake finds the button and Start attaches its click, which plays the effect before asking
 * SceneMgr for the chore selection; without a button nothing is attached.
 */
#include "game/shell/StartGameMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/audio/AudioManager.h"
#include "game/core/SceneMgr.h"

ENG_REGISTER(StartGameMgr);

void StartGameMgr::Reflect(eng::TypeBuilder<StartGameMgr>& b) { b.Field("_btnStart", &StartGameMgr::_btnStart); }

// Replaces any value loaded into _btnStart, and must run before Start, which reads it.
void StartGameMgr::Awake() { _btnStart = eng::Ref<eng::Button>(GetObject().GetComponentInChildren<eng::Button>(true)); }

void StartGameMgr::Start() {
    if (!_btnStart) return;
    _btnStart->onClick.AddListener(*this, [] {
        eng::Log::Info("游戏开始按钮声音");
        AudioManager::Instance()->PlayEffect("按钮3", false);
        SceneMgr::Instance().LoadNextScene("关卡选择");
    });
}

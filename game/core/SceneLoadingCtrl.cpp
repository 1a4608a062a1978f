#include "game/core/SceneLoadingCtrl.h"

#include "engine/core/Object.h"
#include "game/core/SceneMgr.h"

ENG_REGISTER(SceneLoadingCtrl);

void SceneLoadingCtrl::Start() {
    // The figure is shown before its animation starts, so the armature is awake when it is told to play.
    if (_bone) _bone->GetObject().SetActive(true);
    StartSequence(Loading());
}

eng::Sequence SceneLoadingCtrl::Loading() {
    const auto& name = SceneMgr::Instance().SceneName;
    if (!name || name->empty()) co_return;
    _async = GetWorld().LoadSceneAsync(*name);
    if (!_async) co_return;  // the engine has logged the missing scene; the loading screen stays
    _async->allowSceneActivation = false;
    if (_bone) _bone->Play("Jump", -1);
    co_await eng::WaitUntil{[op = _async] { return op->isDone; }};
}

void SceneLoadingCtrl::Update() {
    if (!_async) return;
    if (_async->progress < 0.9f) return;
    if (_curProgress <= 99) {
        ++_curProgress;
        return;
    }
    _async->allowSceneActivation = true;
    if (_bone) _bone->GetObject().SetActive(false);
}

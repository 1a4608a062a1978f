#include "game/core/SceneLoadingCtrl.h"

#include "engine/core/Log.h"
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
    if (!_async) {
        // The engine has logged the missing scene. The figure jumps for a moment, then the player is taken
        // back to where they came from rather than left in front of a loading screen for ever.
        const auto& back = SceneMgr::Instance().ReturnSceneName;
        if (!back || *back == *name || !GetWorld().SceneExists(*back)) co_return;
        eng::Log::Info("cannot load " + *name + "; back to " + *back);
        if (_bone) _bone->Play("Jump", -1);
        co_await eng::WaitUnscaled{kBackAfterSeconds};
        if (_bone) _bone->GetObject().SetActive(false);
        GetWorld().LoadScene(*back);
        co_return;
    }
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

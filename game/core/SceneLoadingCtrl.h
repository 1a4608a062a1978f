#pragma once
#include <memory>

#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

/// Drives the loading scene: loads SceneMgr's target in the background while the figure jumps, and
/// lets it replace the loading scene 101 frames after it is ready.
class SceneLoadingCtrl : public eng::Component {
    ENG_COMPONENT(SceneLoadingCtrl)
    /// The figure shown while loading (its object starts inactive).
    eng::Ref<eng::Armature> _bone;
    std::shared_ptr<eng::AsyncLoad> _async;
    /// Frames counted since the load became ready.
    int _curProgress = 0;

    static void Reflect(eng::TypeBuilder<SceneLoadingCtrl>& b) { b.Field("_bone", &SceneLoadingCtrl::_bone); }
    void Start() override;
    void Update() override;

private:
    eng::Sequence Loading();
};

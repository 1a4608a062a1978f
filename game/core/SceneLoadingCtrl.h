#pragma once
#include <memory>

#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

/// Drives the loading scene: loads SceneMgr's target in the background while the figure jumps, and
/// lets it replace the loading scene 101 frames after it is ready. A target that does not exist is
/// logged, and after kBackAfterSeconds the scene the request came from is loaded again.
class SceneLoadingCtrl : public eng::Component {
    ENG_COMPONENT(SceneLoadingCtrl)
    /// The figure shown while loading (its object starts inactive).
    eng::Ref<eng::Armature> _bone;
    std::shared_ptr<eng::AsyncLoad> _async;
    /// Frames counted since the load became ready.
    int _curProgress = 0;

    /// Seconds (real time) the loading screen stays up before going back from a missing scene.
    static constexpr float kBackAfterSeconds = 1.5f;

    static void Reflect(eng::TypeBuilder<SceneLoadingCtrl>& b) {
        b.Field("_curProgress", &SceneLoadingCtrl::_curProgress).Field("_bone", &SceneLoadingCtrl::_bone);
    }
    void Start() override;
    void Update() override;

private:
    eng::Sequence Loading();
};

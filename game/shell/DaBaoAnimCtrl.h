#pragma once
#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"

/// The mascot: idles, and answers a tap on its "Head" collider with "Explain" and the effect "点击场景",
/// on its "Body" collider with "Laugh" and "大宝笑声"; taps during a reaction are ignored.
class DaBaoAnimCtrl : public eng::Component {
    ENG_COMPONENT(DaBaoAnimCtrl)
    /// The figure (found among the children).
    eng::Ref<eng::Armature> _bone;
    /// A reaction is playing.
    bool _isPlaying = false;

    static void Reflect(eng::TypeBuilder<DaBaoAnimCtrl>& b);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnReactionComplete();
    int _completeToken = 0;
};

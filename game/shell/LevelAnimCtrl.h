#pragma once
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/TypeRegistry.h"

/// A level's opening: plays AnimName once at 1.5 times normal speed with its spoken lines, then loops
/// it until the lines are over, and removes its object once both the first play and the lines have
/// ended.
class LevelAnimCtrl : public eng::Component {
    ENG_COMPONENT(LevelAnimCtrl)
    /// Playback speed of the opening (it stays so for the looping part too).
    static constexpr float kSpeed = 1.5f;

    std::string AnimName;
    /// The lines spoken in turn (voice names).
    std::vector<std::string> AudioNames;
    /// The figure (found among the children).
    eng::Ref<eng::Armature> _bone;
    /// The first play has ended.
    bool _isAnimFinish = false;

    static void Reflect(eng::TypeBuilder<LevelAnimCtrl>& b);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _completeToken = 0;
    bool _linesStarted = false;
};

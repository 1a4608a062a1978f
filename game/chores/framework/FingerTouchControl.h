#pragma once
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/core/Math.h"
#include "game/chores/framework/ControlBase.h"
#include "game/chores/framework/ControlPhaseData.h"

/// A touch step: a chain of phases, each waiting for a touch on its target and recognising one
/// gesture (a swipe, a turn around the step's object or a hold). Progress drives the armature `bone`;
/// each completed phase plays its sound; the end of the last one sends "NEXT_STEP" with StepName.
/// A step runs once: it starts when its object first becomes active in state disable.
class FingerTouchControl : public ControlBase {
    ENG_COMPONENT(FingerTouchControl)
    /// Squared length below which lastPos counts as unset.
    static constexpr float kUnsetSqr = 9.9999994e-11f;

    bool destroyOnFinished = false;
    eng::Ref<eng::Armature> bone;
    bool IsControlByProgress = false;
    bool IsLevelFinished = false;
    std::string FinishedAnim;
    std::string FinishedAudio;
    std::string StepName;
    eng::Color ArrowColor = eng::Color::White();
    bool IsCloseTips = false;
    /// Seconds before the first hint.
    float TipsDelayTime = 0;
    std::vector<ControlPhaseData> phaseData;
    /// Progress of the current phase (world units, radians or seconds, by its gesture).
    float curMoveLength = 0;

    static void Reflect(eng::TypeBuilder<FingerTouchControl>& b);

    void Start() override;
    void TouchDown() override;
    void UpdateTouch() override;

    /// Index of the current phase (phaseData.size() once the step has ended).
    int PhaseIndex() const { return index; }

private:
    /// Progress the pointer's move from S to P adds for a gesture; C is the centre of turns.
    float GestureProgress(MoveType type, eng::Vec2 P, eng::Vec2 S, eng::Vec2 L, eng::Vec2 C, float dt) const;
    void Advance();
    void EndStep();
    void ShowTips(int phase);
    bool HasPhase(int i) const { return i >= 0 && i < static_cast<int>(phaseData.size()); }

    eng::Vec2 startPos;
    eng::Vec2 lastPos;
    int index = 0;
    bool m_destroyAfterClosing = false;
};

/*
 * Runs a list of gesture phases in order and announces the end of the last one. Start shows the
 * first target and schedules its hint, TouchDown records where a touch begins, and UpdateTouch
 * turns each frame's pointer movement into progress. When a phase has enough progress, Advance
 * opens the next one or calls EndStep, which sends the message at once or from the armature's
 * completion event. index, startPos, lastPos and curMoveLength carry the gesture from frame to
 * frame.
 */
#include "game/chores/framework/FingerTouchControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioManager.h"
#include "game/chores/framework/Tips_Touch.h"
#include "game/chores/framework/TouchPoint.h"
#include "game/core/MessageCenter.h"
#include "game/core/WaitToDoSomething.h"

ENG_REGISTER_DERIVED(FingerTouchControl, ControlBase);

namespace {

// The angle of v in radians, in (-pi, pi]: arccos(x / |v|), negative below the x axis.
float AngleOf(eng::Vec2 v) {
    // v must not be zero, or this leads to 0 / 0; GestureProgress rules that out before calling.
    const float len = v.Length();
    // Rounding can push the quotient slightly past 1, where acos has no result, hence the clamp.
    // For (0, -2) acos gives pi/2, and the sign of y makes it -pi/2.
    float a = std::acos(std::clamp(v.x / len, -1.0f, 1.0f));
    return v.y < 0 ? -a : a;
}

void PlayEffect(const std::string& name) { AudioManager::Instance()->PlayEffect(name, false); }

} // namespace

void FingerTouchControl::Reflect(eng::TypeBuilder<FingerTouchControl>& b) {
    b.Field("destroyOnFinished", &FingerTouchControl::destroyOnFinished)
        .Field("bone", &FingerTouchControl::bone)
        .Field("IsControlByProgress", &FingerTouchControl::IsControlByProgress)
        .Field("IsLevelFinished", &FingerTouchControl::IsLevelFinished)
        .Field("FinishedAnim", &FingerTouchControl::FinishedAnim)
        .Field("FinishedAudio", &FingerTouchControl::FinishedAudio)
        .Field("StepName", &FingerTouchControl::StepName)
        .Field("ArrowColor", &FingerTouchControl::ArrowColor)
        .Field("IsCloseTips", &FingerTouchControl::IsCloseTips)
        .Field("TipsDelayTime", &FingerTouchControl::TipsDelayTime)
        .Field("phaseData", &FingerTouchControl::phaseData)
        .Field("curMoveLength", &FingerTouchControl::curMoveLength);
}

void FingerTouchControl::Start() {
    // A step that has left the disable state is not armed again, so its progress is kept and no
    // second hint is scheduled.
    if (state != State::disable) return;
    if (phaseData.empty()) {
        eng::Log::Info("FingerTouchControl " + GetObject().Name() + ": no phases");
        return;
    }
    curMoveLength = 0;
    objTouch = phaseData[static_cast<size_t>(index)].objTouchTarget;
    if (objTouch) objTouch->SetActive(true);
    state = State::idle;
    eng::Ref<FingerTouchControl> self(this);
    WaitToDoSomething::Instance()->WaitForTimeToDo(TipsDelayTime, [self] {
        FingerTouchControl* step = self.Get();
        // The step may be gone, or finished before its first hint was due: then there is nothing to show.
        if (!step || !step->HasPhase(step->index)) return;
        Tips_Touch::Instance()->ChangeArrowColor(step->ArrowColor);
        // The index is read when the delay ends, so a step that has moved on meanwhile shows the
        // hint of its current phase.
        step->ShowTips(step->index);
    });
}

// phase must be a valid index; callers check it with HasPhase. A phase without a target gets no
// hint.
void FingerTouchControl::ShowTips(int phase) {
    const ControlPhaseData& p = phaseData[static_cast<size_t>(phase)];
    if (!p.objTouchTarget) return;
    Tips_Touch::Instance()->Show(p.objTouchTarget->GetTransform().Position().XY(), p.moveType);
}

void FingerTouchControl::TouchDown() {
    // lastPos is left alone: it still holds the previous release, which limits what a new swipe
    // may count.
    startPos = TouchPoint::World().XY();
    state = State::touch;
    eng::Log::Info("点中");
}

// S is the pointer one frame earlier and L the point of the last release. A swipe counts only
// while it moves the right way and lies beyond L, so going over the same stretch again adds
// nothing. For right with L.x = 3, a move from 1 to 2 gives 0, and one from 2.5 to 3.5 gives its
// full 1. Turns and holds ignore L.
float FingerTouchControl::GestureProgress(MoveType type, eng::Vec2 P, eng::Vec2 S, eng::Vec2 L, eng::Vec2 C, float dt) const {
    const bool unset = L.SqrLength() < kUnsetSqr;
    switch (type) {
    case MoveType::left: return (P.x - S.x < 0 && (unset || P.x < L.x)) ? std::fabs(P.x - S.x) : 0.0f;
    case MoveType::right: return (P.x - S.x > 0 && (unset || P.x > L.x)) ? std::fabs(P.x - S.x) : 0.0f;
    case MoveType::up: return (P.y - S.y > 0 && (unset || P.y > L.y)) ? std::fabs(P.y - S.y) : 0.0f;
    case MoveType::down: return (P.y - S.y < 0 && (unset || P.y < L.y)) ? std::fabs(P.y - S.y) : 0.0f;
    case MoveType::rotateRight:
    case MoveType::rotateLeft: {
        const eng::Vec2 s = S - C, p = P - C;
        // A point on the centre has no angle.
        if (s.SqrLength() == 0 || p.SqrLength() == 0) return 0.0f;
        // Angles grow counterclockwise, so a right turn lowers them: from (0,1) to (1,1) about the
        // centre the angle goes from pi/2 to pi/4 and adds about 0.785. An angle of exactly 0
        // belongs to neither side and adds nothing.
        const float a1 = AngleOf(s), a2 = AngleOf(p);
        // Only frames that stay on one side of the horizontal line through the centre count, so the
        // jump of the angle from pi to -pi never reads as a turn.
        const bool sameSide = (a1 > 0 && a2 > 0) || (a1 < 0 && a2 < 0);
        const bool turned = type == MoveType::rotateRight ? a2 < a1 : a2 > a1;
        return sameSide && turned ? std::fabs(a1 - a2) : 0.0f;
    }
    // A hold counts time alone; moving the pointer does not affect it.
    case MoveType::holdClick: return dt;
    }
    return 0.0f;
}

void FingerTouchControl::UpdateTouch() {
    if (!HasPhase(index)) return;
    // Advance may change index below, even to phaseData.size(), so the release check needs the
    // phase this frame began with.
    const int phaseAtStart = index;
    const eng::Vec2 P = TouchPoint::World().XY();
    {
        const ControlPhaseData& phase = phaseData[static_cast<size_t>(index)];
        curMoveLength +=
            GestureProgress(phase.moveType, P, startPos, lastPos, GetTransform().Position().XY(), GetWorld().DeltaTime());
        if (IsControlByProgress) {
            // The cap keeps progress within 1 and still meets the completion test below: with a
            // moveLength of 2, 1.8 + 0.5 becomes 2 and shows the animation's end.
            curMoveLength = std::min(curMoveLength, phase.moveLength);
            // A phase that needs no progress shows its end at once.
            const float progress = phase.moveLength > 0 ? curMoveLength / phase.moveLength : 1.0f;
            if (bone) bone->GotoAndStopByProgress(phase.animationName, progress);
        }
        // Each frame must add only its own movement. With a fixed start, two moves of 1 would add
        // 1 and then 2, giving 3 instead of 2.
        startPos = P;
        if (curMoveLength >= phase.moveLength) {
            eng::Log::Info("播放每个步骤的音效");
            PlayEffect(phase.AudioName);
            curMoveLength = 0;
            // Hidden before Advance, which points objTouch at the next target. If two phases in a
            // row share a target, it is switched off and on again and ends up active.
            if (objTouch) objTouch->SetActive(false);
            // With progress control the animation has already been set to its end above, so it is
            // played only in the other mode.
            if (!IsControlByProgress && bone) bone->Play(phase.animationName, 1);
            state = State::wait;
            Advance();
        }
    }
    if (TouchPoint::Up()) {
        lastPos = P;
        state = State::idle;
        const ControlPhaseData& started = phaseData[static_cast<size_t>(phaseAtStart)];
        // A hold released early starts again from zero. Swipes and turns keep their progress, so
        // they can be completed over several touches.
        if (started.moveType == MoveType::holdClick && curMoveLength < started.moveLength) curMoveLength = 0;
    }
}

// Moves on by one phase. Past the last phase index equals phaseData.size(), which makes HasPhase
// false and stops later UpdateTouch calls at their first line.
void FingerTouchControl::Advance() {
    ++index;
    if (HasPhase(index)) {
        objTouch = phaseData[static_cast<size_t>(index)].objTouchTarget;
        if (objTouch) objTouch->SetActive(true);
        // The old phase's release point must not limit the first swipe of the new phase.
        lastPos = {};
        state = State::idle;
        ShowTips(index);
        eng::Log::Info("下一步");
        return;
    }
    EndStep();
}

void FingerTouchControl::EndStep() {
    eng::Log::Info("制作完毕");
    bool closingPending = false;
    if (IsLevelFinished) {
        // The closing sequence waits for the armature's "complete"; without an armature that can play,
        // that event would never come and the chore would never hear of this step, so it is announced
        // at once instead.
        if (bone && bone->Play("", 1)) {
            eng::Log::Info("IsLevelFinished");
            // The listener needs its own token to remove itself, but the token exists only after
            // AddEventListener returns. The shared int lets the lambda be built first and see the
            // value afterwards.
            auto token = std::make_shared<int>(0);
            eng::Ref<eng::Armature> armature = bone;
            eng::Ref<FingerTouchControl> self(this);
            // Copied, so that the sound and the message do not depend on the step still existing
            // when the event arrives.
            const std::string anim = FinishedAnim, audio = FinishedAudio, name = StepName;
            *token = bone->AddEventListener(eng::Armature::kComplete,
                                            [token, armature, self, anim, audio, name](const eng::ArmatureEvent& e) {
                                                if (e.type != eng::Armature::kComplete) return;
                                                if (eng::Armature* a = armature.Get()) {
                                                    // Removed before the closing animation plays, so
                                                    // that the completion of that animation does not run
                                                    // this listener a second time.
                                                    a->RemoveEventListener(*token);
                                                    a->Play(anim, 1);
                                                }
                                                eng::Log::Info("步骤结束音效");
                                                PlayEffect(audio);
                                                MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(name));
                                                eng::Log::Info("LevelFinished");
                                                // Looked up after the dispatch, so a step that is
                                                // gone by then is skipped. The flag is read here, at
                                                // event time, because EndStep sets it after adding
                                                // the listener.
                                                FingerTouchControl* step = self.Get();
                                                if (step && step->m_destroyAfterClosing)
                                                    step->GetWorld().Destroy(step->GetObject());
                                            });
            closingPending = true;
        } else {
            eng::Log::Info("IsLevelFinished: no armature to play, step announced at once");
            MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(StepName));
        }
    } else {
        MessageCenter::DispatchMessage(Msg::kNextStep, MessageEntity(StepName));
    }
    // Hints close right away, even when the announcement still waits for the armature.
    if (IsCloseTips) {
        Tips_Touch::Instance()->Close();
        eng::Log::Info("IsCloseTips");
    }
    state = State::wait;
    if (destroyOnFinished) {
        // Destroying the step before its closing sequence ends could take the armature (and the
        // announcement) with it; the destroy then waits for the announcement.
        if (closingPending) m_destroyAfterClosing = true;
        else GetWorld().Destroy(GetObject());
    }
}

/*
 * Runs a tween's clock and applies the eased value. Advance uses up the delay, reads the start
 * value once through EnsureStarted, then moves position and calls ApplyAt until the last cycle
 * ends in Finish. The Tween handle edits the same shared core, so its setters act on a tween
 * already under way unless they check its state.
 */
#include "engine/anim/Tween.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
namespace detail {

namespace {
// Float clocks summed over many frames land a hair short of a boundary; this much counts as reached.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

bool TweenCore::TargetLost() const {
    if (!hasTarget) return false;
    if (!target) return true;
    // A non-null block means a guard was once set, which tells a destroyed guard from one that was
    // never given.
    if (guard.RawBlock() && !guard) return true;
    return false;
}

void TweenCore::EnsureStarted() {
    if (started) return;
    started = true;
    if (start) start();
}

void TweenCore::ApplyAt(double pos, bool atEnd) {
    if (!apply) return;
    float t = 1.0f;
    long long cycle = 0;
    if (duration > 0) {
        if (atEnd) {
            // The end of the cycle pos falls in (pos is a cycle boundary, or inside the last cycle).
            cycle = static_cast<long long>(std::ceil(pos / duration - kTimeEpsilon)) - 1;
            if (cycle < 0) cycle = 0;
            t = 1.0f;
        } else {
            cycle = static_cast<long long>(std::floor(pos / duration));
            t = static_cast<float>((pos - static_cast<double>(cycle) * duration) / duration);
        }
    } else if (atEnd && loops > 0) {
        // Without a duration the last cycle's index still matters, as an even number of Yoyo loops
        // ends on the start value.
        cycle = loops - 1;
    }
    if (loopType == LoopType::Yoyo && (cycle % 2) == 1) t = 1.0f - t;
    apply(useEase ? Easing::Evaluate(ease, t) : t);
}

void TweenCore::Advance(float dt) {
    if (Done()) return;
    if (TargetLost()) {
        KillNow();
        return;
    }
    if (dt < 0) dt = 0;
    if (delayLeft > 0) {
        delayLeft -= dt;
        if (delayLeft > 0) return;
        // Time beyond the delay goes into the first cycle: 0.1 s left and a step of 0.25 s play
        // 0.15 s.
        dt = -delayLeft;
        delayLeft = 0;
    }
    EnsureStarted();
    position += dt;
    if (loops >= 0) {
        const double total = static_cast<double>(duration) * loops;
        if (position + kTimeEpsilon >= total) {
            // Snaps to the exact total, so neither overshoot nor the epsilon shows in Elapsed.
            position = total;
            ApplyAt(total, true);
            Finish();
            return;
        }
    }
    ApplyAt(position, false);
}

void TweenCore::CompleteNow() {
    if (Done()) return;
    if (TargetLost()) {
        KillNow();
        return;
    }
    delayLeft = 0;
    EnsureStarted();
    if (loops >= 0) {
        position = static_cast<double>(duration) * loops;
    } else if (duration > 0) {
        // For ever: the end of the cycle under way.
        position = (std::floor(position / duration + kTimeEpsilon) + 1.0) * duration;
    }
    ApplyAt(position, true);
    Finish();
}

void TweenCore::Finish() {
    // Set before the callbacks run, so one that calls Kill on this tween finds it done and changes
    // nothing.
    complete = true;
    // Callbacks may attach more callbacks (they run at once, the tween being complete) or start
    // other tweens; take the list first.
    auto callbacks = std::move(onComplete);
    onComplete.clear();
    for (auto& cb : callbacks)
        if (cb) cb();
}

} // namespace detail

Tween& Tween::SetEase(Ease ease) {
    if (m_core) m_core->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Once started, the delay has been spent, so a new one is ignored.
    if (m_core && !m_core->started) {
        m_core->delay = seconds > 0 ? seconds : 0;
        m_core->delayLeft = m_core->delay;
    }
    return *this;
}

Tween& Tween::Restart() {
    if (!IsActive()) return *this;
    m_core->position = 0;
    // Clearing started makes EnsureStarted read the start value again; delay keeps the full wait
    // because delayLeft is counted down.
    m_core->started = false;
    m_core->delayLeft = m_core->delay;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (m_core && !m_core->Done()) {
        // Advance recomputes the total at each step, so a count lowered below the cycles already
        // played finishes the tween at the next one.
        m_core->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        m_core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (m_core) m_core->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(Object& target) {
    if (m_core) {
        m_core->hasTarget = true;
        m_core->target = Ref<Object>(&target);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (!m_core || !callback || m_core->killed) return *this;
    if (m_core->complete) callback();
    else m_core->onComplete.push_back(std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    if (!m_core || m_core->Done()) return;
    if (complete) m_core->CompleteNow();
    else m_core->KillNow();
}

} // namespace eng

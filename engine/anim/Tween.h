#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/Ref.h"

namespace eng {

class Object;
class Component;

/// How a looping tween starts each new cycle.
enum class LoopType {
    Restart, ///< every cycle runs from the start value to the end value
    Yoyo,    ///< odd cycles run forwards, even cycles backwards (the ease mirrored in time)
};

namespace detail {

/// The shared state of one tween: its settings, its clock and what it drives. Made by Tweens, run by
/// TweenSystem, read through Tween handles. Internal.
struct TweenCore {
    // ---- settings ----
    float duration = 0; // seconds per cycle
    float delay = 0;    // seconds before the first cycle
    Ease ease = Ease::OutQuad;
    bool useEase = true; // false for punch and shake, which shape their own motion
    int loops = 1;       // cycles in all; -1 for ever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;  // runs on real time (UI during a pause)
    bool hasTarget = false; // dies when target (or guard, when set) is destroyed
    Ref<Object> target;
    Ref<Component> guard;
    std::function<void()> start;      // reads the start value when the first cycle begins
    std::function<void(float)> apply; // sets the value for a progress (after easing)
    std::vector<std::function<void()>> onComplete;

    // ---- state ----
    float delayLeft = 0;
    double position = 0; // seconds played since the delay ended, every cycle included
    bool started = false;
    bool complete = false;
    bool killed = false;

    bool Done() const { return complete || killed; }
    /// True when the tween has a target and it (or the guard component) is gone.
    bool TargetLost() const;
    /// Moves the clock on by dt seconds and applies the value; finishes the tween at its end.
    void Advance(float dt);
    /// Jumps to the end (of the last cycle, or of the current one when looping for ever), then runs
    /// the completion callbacks.
    void CompleteNow();
    /// Stops the tween where it is; no callback runs.
    void KillNow() {
        killed = true;
        onComplete.clear();
    }

private:
    void EnsureStarted();
    void ApplyAt(double pos, bool atEnd);
    void Finish();
};

} // namespace detail

/// A handle to a tween. Copy freely; every operation on a handle whose tween has finished or been
/// killed is a harmless no-op (a completion callback attached after the end runs at once). Setters
/// return the handle so they chain: `Tweens::DOMove(t, {1, 2}, 0.5f).SetEase(Ease::OutBack).SetDelay(1)`.
/// Settings other than OnComplete take effect only before the tween starts (set them in the frame it
/// is made).
class Tween {
public:
    /// An empty handle (IsActive false).
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}

    /// The easing curve; default Ease::OutQuad. Punch and shake ignore it.
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the first cycle (on the tween's clock); default 0. The start value is
    /// read when the delay ends.
    Tween& SetDelay(float seconds);
    /// Number of cycles in all (1 = play once, the default; 0 counts as 1; -1 = for ever) and how each
    /// cycle starts.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// true: runs on unscaled (real) time, so it moves while the time scale is 0 (UI during a pause).
    /// Default false: scaled time.
    Tween& SetUpdate(bool unscaled);
    /// Ties the tween to an object: it dies quietly (no callbacks) once the object is destroyed, and
    /// Tweens::KillAll(object) reaches it. Tweens made for a transform or component have this already.
    Tween& SetTarget(Object& target);
    /// Adds a callback run once when the tween completes (naturally or by Kill(true)). Attached to a
    /// tween that has already completed, it runs at once; attached to a killed tween, never.
    Tween& OnComplete(std::function<void()> callback);

    /// Plays an active tween again from its beginning: the delay again, then the start value read anew,
    /// as a tween made now with the same settings would (the callbacks stay). Lets code that would
    /// make the same tween every frame keep one. Does nothing once the tween has completed or been killed.
    Tween& Restart();

    /// Stops the tween. complete = false leaves the value where it is and runs no callback;
    /// complete = true jumps to the end value first and runs the completion callbacks.
    void Kill(bool complete = false);

    /// Neither completed nor killed (waiting in its delay counts as active).
    bool IsActive() const { return m_core && !m_core->Done(); }
    /// Active and past its delay.
    bool IsPlaying() const { return IsActive() && m_core->started; }
    /// Ran to its end (or was killed with complete = true).
    bool IsComplete() const { return m_core && m_core->complete; }
    /// Seconds played after the delay, every cycle included (tween clock: scaled unless SetUpdate(true)).
    float Elapsed() const { return m_core ? static_cast<float>(m_core->position) : 0.0f; }
    /// Seconds of one cycle.
    float Duration() const { return m_core ? m_core->duration : 0.0f; }

    /// The shared state (tests and the tween system).
    const std::shared_ptr<detail::TweenCore>& Core() const { return m_core; }

private:
    std::shared_ptr<detail::TweenCore> m_core;
};

} // namespace eng

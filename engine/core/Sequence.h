#pragma once
#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Component;

/// Shared state of a started sequence: whether it has finished (ran to its end or was stopped).
struct SequenceState {
    bool done = false;
    bool stopRequested = false;
};

/// A handle to a started sequence; `co_await handle` inside another sequence waits for it to end.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceState> s) : m_state(std::move(s)) {}
    /// True while the sequence has not ended.
    bool Running() const { return m_state && !m_state->done; }
    explicit operator bool() const { return m_state != nullptr; }
    const std::shared_ptr<SequenceState>& State() const { return m_state; }

    struct Awaiter;
    Awaiter operator co_await() const;

private:
    std::shared_ptr<SequenceState> m_state;
};

/// A coroutine that runs on a component across frames:
///   eng::Sequence Door::Open() { co_await eng::Wait(1.0f); ... }
/// Start it with Component::StartSequence. `co_await` another Sequence runs it to its end first.
class Sequence {
public:
    struct promise_type {
        enum class WaitKind { None, Scaled, Unscaled, Frames, Until, Other };
        WaitKind wait = WaitKind::None;
        double until = 0; // seconds on the clock the wait uses
        int frames = 0;   // frames still to wait
        std::function<bool()> condition;
        std::shared_ptr<SequenceState> other;
        Component* owner = nullptr;

        Sequence get_return_object() { return Sequence{CoroutineHandle<promise_type>::from_promise(*this)}; }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = CoroutineHandle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    /// Hands the coroutine to the scheduler.
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

    struct Awaiter;
    /// Runs this sequence as a child of the awaiting one and resumes when it ends.
    Awaiter operator co_await() &&;

private:
    Handle m_handle;
};

/// Waits seconds of scaled game time (frozen while the time scale is 0).
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits seconds of unscaled (real frame) time.
struct WaitUnscaled {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until the next frame's sequence phase (n frames with Frames{n}).
struct NextFrame {
    int frames = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until the condition is true (checked once per frame, first in the next frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct SequenceHandle::Awaiter {
    std::shared_ptr<SequenceState> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct Sequence::Awaiter {
    Sequence child;
    std::shared_ptr<SequenceState> state;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

class World;

/// Runs the sequences of a world once per frame. Internal to World.
class SequenceScheduler {
public:
    ~SequenceScheduler();
    /// Starts a sequence and runs it to its first wait. owner may be null (a free sequence).
    SequenceHandle Start(Component* owner, Sequence sequence);
    void Stop(const SequenceHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();
    /// Resumes every sequence whose wait is over.
    void Tick(World& world);
    size_t Count() const { return m_slots.size(); }

private:
    struct Slot {
        Component* owner = nullptr;
        Sequence::Handle handle;
        std::shared_ptr<SequenceState> state;
        bool running = false;
        int64_t suspendFrame = -1; // a sequence never resumes in the frame it waited in
    };
    void Resume(Slot& slot);
    void Finish(Slot& slot);
    bool Ready(const Slot& slot, World& world) const;
    std::vector<std::unique_ptr<Slot>> m_slots;
    int m_depth = 0;
};

} // namespace eng

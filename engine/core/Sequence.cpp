/*
 * Drives coroutines across frames. A co_await stores its wait in the promise of the suspended
 * coroutine, and Tick tests that wait and resumes the coroutine once it is over. Starting runs a
 * sequence at once up to its first wait; an awaited child gets a slot of its own while its parent
 * waits on the shared done flag. That flag outlives the coroutine frame, so handles can still read
 * it after the frame is destroyed.
 */
#include "engine/core/Sequence.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

// The exception ends here: the coroutine goes on to its final suspend, Resume finds it done, and a
// parent waiting on it continues as after a normal end.
void Sequence::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("sequence failed");
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Sequence::~Sequence() {
    // Frees a coroutine that was never handed over; Release clears m_handle, so a started one
    // belongs to its slot alone.
    if (m_handle) m_handle.destroy();
}

namespace {
World& CurrentWorld() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world for a sequence wait");
    return *w;
}
} // namespace

void Wait::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::WaitKind::Scaled;
    // Wait{0.5f} at time 10 stores 10.5, and the sequence resumes in the first later frame whose
    // time has reached that.
    p.until = CurrentWorld().Time().time + seconds;
}

void WaitUnscaled::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::WaitKind::Unscaled;
    p.until = CurrentWorld().Time().unscaledTime + seconds;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::WaitKind::Frames;
    p.frames = frames < 1 ? 1 : frames;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::WaitKind::Until;
    p.condition = condition;
}

SequenceHandle::Awaiter SequenceHandle::operator co_await() const { return Awaiter{m_state}; }

void SequenceHandle::Awaiter::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::WaitKind::Other;
    p.other = state;
}

Sequence::Awaiter Sequence::operator co_await() && { return Awaiter{std::move(*this), nullptr}; }

bool Sequence::Awaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    // The child takes the parent's owner, so StopAll for that component reaches both.
    SequenceHandle child_handle = CurrentWorld().Sequences().Start(p.owner, std::move(child));
    state = child_handle.State();
    if (!state || state->done) return false; // finished at once: carry on without suspending
    p.wait = Sequence::promise_type::WaitKind::Other;
    p.other = state;
    return true;
}

SequenceScheduler::~SequenceScheduler() { StopEverything(); }

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    auto state = std::make_shared<SequenceState>();
    if (!h) {
        state->done = true;
        return SequenceHandle(state);
    }
    h.promise().owner = owner;
    auto slot = std::make_unique<Slot>();
    slot->owner = owner;
    slot->handle = h;
    slot->state = state;
    // The slot is listed before its first run so that a stop made from inside the sequence finds
    // it. The reference stays valid because growing the vector moves only the pointers.
    Slot& ref = *slot;
    m_slots.push_back(std::move(slot));
    Resume(ref);
    return SequenceHandle(state);
}

void SequenceScheduler::Resume(Slot& slot) {
    if (slot.state->done) return;
    slot.running = true;
    ++m_depth;
    slot.handle.promise().wait = Sequence::promise_type::WaitKind::None;
    slot.handle.resume();
    --m_depth;
    slot.running = false;
    if (World* w = World::Current()) slot.suspendFrame = w->Time().frameCount;
    if (slot.handle.done() || slot.state->stopRequested) Finish(slot);
}

void SequenceScheduler::Finish(Slot& slot) {
    if (slot.handle) {
        slot.handle.destroy();
        slot.handle = {};
    }
    slot.state->done = true;
}

void SequenceScheduler::Stop(const SequenceHandle& handle) {
    if (!handle.State()) return;
    for (auto& s : m_slots) {
        if (s->state == handle.State() && !s->state->done) {
            s->state->stopRequested = true;
            // A coroutine must not be destroyed while it executes, so a running one is only
            // flagged and Resume finishes it once control returns.
            if (!s->running) Finish(*s);
        }
    }
}

void SequenceScheduler::StopAll(const Component* owner) {
    for (auto& s : m_slots) {
        if (s->owner == owner && !s->state->done) {
            s->state->stopRequested = true;
            if (!s->running) Finish(*s);
        }
    }
}

void SequenceScheduler::StopEverything() {
    for (auto& s : m_slots) {
        if (!s->state->done) {
            s->state->stopRequested = true;
            if (!s->running) Finish(*s);
        }
    }
}

bool SequenceScheduler::Ready(const Slot& slot, World& world) const {
    auto& p = slot.handle.promise();
    if (world.Time().frameCount <= slot.suspendFrame) return false;
    using K = Sequence::promise_type::WaitKind;
    switch (p.wait) {
    case K::None: return true;
    case K::Scaled: return world.Time().time + 1e-9 >= p.until;
    case K::Unscaled: return world.Time().unscaledTime + 1e-9 >= p.until;
    // The test itself counts down, so Ready may run only once per slot and frame: 3 frames
    // requested in frame 10 count 2, 1, 0 and resume in frame 13.
    case K::Frames: return --p.frames <= 0;
    case K::Until: return !p.condition || p.condition();
    case K::Other: return !p.other || p.other->done;
    }
    return true;
}

void SequenceScheduler::Tick(World& world) {
    // Sequences started during this pass lie past n and are first tested in the next Tick.
    const size_t n = m_slots.size();
    for (size_t i = 0; i < n && i < m_slots.size(); ++i) {
        Slot& s = *m_slots[i];
        if (s.state->done || s.running) continue;
        if (Ready(s, world)) Resume(s);
    }
    // Slots are erased only while no sequence executes, because an outer Resume still uses its
    // slot after resume() returns.
    if (m_depth == 0) std::erase_if(m_slots, [](const std::unique_ptr<Slot>& s) { return s->state->done; });
}

} // namespace eng

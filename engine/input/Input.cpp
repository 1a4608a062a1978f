/*
 * Turns queued pointer and key events into one frame's input: touches, key changes and a mouse
 * driven by one finger. The Inject calls only append to the queue; OnInput drains it and rebuilds
 * the state that FindTouch reads. A finger or key goes down or up at most once per frame and its
 * further changes wait, so a quick tap still shows press and release in separate frames.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/World.h"

namespace eng {
namespace {
constexpr double kDoubleTapSeconds = 0.3;
constexpr double kTimeSlack = 1e-6; // frame times add up in float steps: 3 x 0.1 s must still be 0.3 s
constexpr float kDoubleTapPixels = 40.0f;
} // namespace

const Touch* InputSystem::FindTouch(int fingerId) const {
    // The result points into m_touches, which the next OnInput clears, so it must not be kept
    // across frames.
    for (const auto& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputSystem::InjectPointer(int fingerId, PointerAction action, Vec2 screenPosition) {
    Event e;
    e.finger = fingerId;
    e.action = action;
    e.position = screenPosition;
    m_queue.push_back(e);
}

void InputSystem::InjectKey(const std::string& key, bool down) {
    Event e;
    e.isKey = true;
    e.key = key;
    e.down = down;
    m_queue.push_back(e);
}

void InputSystem::OnInput(World& world) {
    // Unscaled time lets double taps work while the time scale is 0.
    m_now = world.Time().unscaledTime;
    if (liveSource) liveSource(*this);

    // Fingers that ended last frame leave now.
    std::erase_if(m_fingers, [](const Finger& f) { return f.ended; });
    for (auto& f : m_fingers) {
        // Taken once, before the events, so moves within a frame add up: x from 10 to 12 to 15
        // gives a delta of 5.
        f.last = f.position;
        f.began = false;
    }
    m_keysDown.clear();
    m_keysUp.clear();

    std::unordered_set<int> changed; // fingers that went down or up this frame
    std::unordered_set<std::string> keysChanged;
    std::deque<Event> later;
    while (!m_queue.empty()) {
        Event e = std::move(m_queue.front());
        m_queue.pop_front();
        if (e.isKey) {
            if (keysChanged.count(e.key)) {
                later.push_back(std::move(e));
                continue;
            }
            // A repeated down of a held key, or an up of one not held, is dropped and does not use
            // up the key's change for this frame.
            if (e.down && !m_keysHeld.count(e.key)) {
                m_keysHeld.insert(e.key);
                m_keysDown.insert(e.key);
                keysChanged.insert(e.key);
            } else if (!e.down && m_keysHeld.count(e.key)) {
                m_keysHeld.erase(e.key);
                m_keysUp.insert(e.key);
                keysChanged.insert(e.key);
            }
            continue;
        }
        // Keep the order of one finger's events: once it is held back, hold back the rest too.
        bool heldBack = false;
        for (const auto& l : later)
            if (!l.isKey && l.finger == e.finger) heldBack = true;
        if (heldBack || changed.count(e.finger)) {
            // A move after this frame's down applies at once, but in down, move, up, move the last
            // one waits behind the held up.
            if (e.action != PointerAction::Move || heldBack) {
                later.push_back(std::move(e));
                continue;
            }
        }
        auto it = std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == e.finger; });
        switch (e.action) {
        case PointerAction::Down: {
            // A second down of a finger already present only moves it; its start and tap count
            // stay.
            if (it != m_fingers.end()) {
                it->position = e.position;
                break;
            }
            Finger f{e.finger, e.position, e.position, e.position};
            f.began = true;
            // A release at 1.0 s with count 1, then a press at 1.3 s within 40 pixels, gives count
            // 2. The release may be any finger's.
            if (m_now - m_lastTap.time <= kDoubleTapSeconds + kTimeSlack &&
                Vec2::Distance(m_lastTap.position, e.position) <= kDoubleTapPixels)
                f.tapCount = m_lastTap.count + 1;
            m_fingers.push_back(f);
            changed.insert(e.finger);
            break;
        }
        case PointerAction::Move:
            if (it != m_fingers.end()) it->position = e.position;
            break;
        case PointerAction::Up:
            if (it != m_fingers.end() && !it->ended) {
                it->position = e.position;
                it->ended = true;
                changed.insert(e.finger);
                m_lastTap = {m_now, it->position, it->tapCount};
            }
            break;
        }
    }
    // Held events go first next frame: down, up, down, up of one finger queued together take four
    // frames.
    m_queue = std::move(later);

    m_touches.clear();
    for (const auto& f : m_fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.began ? Vec2{} : f.position - f.last;
        t.startPosition = f.start;
        t.tapCount = f.tapCount;
        if (f.began && f.ended) t.phase = TouchPhase::Ended;
        else if (f.began) t.phase = TouchPhase::Began;
        else if (f.ended) t.phase = TouchPhase::Ended;
        else if (t.deltaPosition.SqrLength() > 0) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        m_touches.push_back(t);
    }

    // The mouse follows the primary finger (the first one down).
    m_mouseDown = m_mouseUp = false;
    const Finger* primary = nullptr;
    for (const auto& f : m_fingers)
        if (f.id == m_primary) primary = &f;
    if (!primary && !m_fingers.empty()) {
        // Only a finger that begins in this frame can take the mouse: with 1 and 2 down, lifting 1
        // does not hand it to 2.
        for (const auto& f : m_fingers)
            if (f.began) {
                primary = &f;
                m_primary = f.id;
                break;
            }
    }
    if (primary) {
        m_mousePosition = primary->position;
        if (primary->began) m_mouseDown = true;
        if (primary->ended) {
            m_mouseUp = true;
            m_mouseHeld = false;
            m_primary = -1;
        } else {
            m_mouseHeld = true;
        }
    } else {
        m_mouseHeld = false;
    }
}

} // namespace eng

#pragma once
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions are screen pixels, origin bottom-left, y up.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition; ///< movement since the last frame (pixels)
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;   ///< 2 for the second tap of a double tap (taps within 0.3 s and 40 px)
    Vec2 startPosition; ///< where the finger went down
};

/// What a pointer did, as fed to the input system by the live window or by a script.
enum class PointerAction { Down, Move, Up };

/// Pointer, touch and key state for the frame, read in frame phase 1. Live input (SDL) and scripted
/// input both arrive through Inject*, so the game cannot tell them apart. The mouse is finger 0 and
/// the first finger down is also mouse button 0.
class InputSystem : public System {
public:
    // ---- this frame's state ----
    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    /// The i-th touch (0 <= i < TouchCount()).
    const Touch& GetTouch(int i) const { return m_touches.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& Touches() const { return m_touches; }
    /// The touch with this finger id, or nullptr.
    const Touch* FindTouch(int fingerId) const;
    /// Button 0: went down this frame / is held / went up this frame.
    bool GetMouseButtonDown(int button = 0) const { return button == 0 && m_mouseDown; }
    bool GetMouseButton(int button = 0) const { return button == 0 && m_mouseHeld; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && m_mouseUp; }
    /// The primary pointer's position (pixels); the last known one when nothing is held.
    Vec2 MousePosition() const { return m_mousePosition; }
    /// Keys by name: "Back" (Escape or the Android back key), "Space", "Return", "F11", "A".."Z", "0".."9".
    bool GetKeyDown(const std::string& key) const { return m_keysDown.count(key) > 0; }
    bool GetKey(const std::string& key) const { return m_keysHeld.count(key) > 0; }
    bool GetKeyUp(const std::string& key) const { return m_keysUp.count(key) > 0; }

    // ---- feeding ----
    /// Queues a pointer event (screen pixels); applied at the next input phase. A finger changes phase
    /// at most once per frame, so a down and an up in one frame arrive over two frames.
    void InjectPointer(int fingerId, PointerAction action, Vec2 screenPosition);
    /// Queues a key press or release.
    void InjectKey(const std::string& key, bool down);
    /// Pulled at the start of every input phase (the window installs its event pump here).
    std::function<void(InputSystem&)> liveSource;
    /// Number of queued events not yet applied.
    size_t PendingEvents() const { return m_queue.size(); }

    void OnInput(World& world) override;
    int Order() const override { return -100; }

private:
    struct Event {
        bool isKey = false;
        int finger = 0;
        PointerAction action = PointerAction::Move;
        Vec2 position;
        std::string key;
        bool down = false;
    };
    struct Finger {
        int id;
        Vec2 position;
        Vec2 last;
        Vec2 start;
        bool ended = false;
        bool began = false;
        int tapCount = 1;
    };
    struct LastTap {
        double time = -10;
        Vec2 position;
        int count = 0;
    };
    std::deque<Event> m_queue;
    std::vector<Finger> m_fingers;
    std::vector<Touch> m_touches;
    std::unordered_set<std::string> m_keysDown, m_keysHeld, m_keysUp;
    bool m_mouseDown = false, m_mouseHeld = false, m_mouseUp = false;
    int m_primary = -1;
    Vec2 m_mousePosition;
    LastTap m_lastTap;
    double m_now = 0;
};

} // namespace eng

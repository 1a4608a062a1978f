#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace eng {

class World;
class InputSystem;

/// The window's input: SDL's event queue read once per input phase and fed to the InputSystem through
/// the same Inject calls as scripted input. Mouse = finger 0; SDL touch fingers get the lowest free
/// ids from 0 (from 1 while the mouse is held). Window points (origin top-left, in window units) become screen pixels (origin
/// bottom-left, y up), scaled when the window's size differs from the screen's (high-density
/// displays). Keys: Escape and the Android back key are "Back", letters "A".."Z", digits "0".."9",
/// "Space", "Return". Closing the window asks the world to quit.
class LiveInput {
public:
    /// Makes the world's InputSystem pull SDL events at each input phase. The world owns the input
    /// system that holds the pump, so it outlives it.
    static void Attach(World& world);
    /// Window point (window units, origin top-left) to screen pixels (origin bottom-left).
    static Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 screenSize);
    /// The key name of an SDL key code, or nothing for keys the game does not use.
    static std::optional<std::string> KeyName(int32_t sdlKeycode);

    /// Feeds one SDL event; windowSize is the size of the event's window in window units.
    void Handle(const SDL_Event& event, World& world, InputSystem& input, Vec2 windowSize);
    /// Reads every pending SDL event.
    void Pump(World& world, InputSystem& input);

private:
    struct TouchFinger {
        int64_t sdlId;
        int id;
    };
    int FingerFor(int64_t sdlId, bool create);
    std::vector<TouchFinger> m_fingers;
    bool m_mouseDown = false;
};

} // namespace eng

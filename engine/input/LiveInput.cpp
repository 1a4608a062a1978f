/*
 * Turns SDL mouse, touch and key events into Inject calls on the InputSystem. Pump drains the
 * queue and works out which window size an event's coordinates are measured against; Handle then
 * converts the position and forwards the event, or asks the World to quit. The finger table and
 * the mouse flag carry what is held from one event to the next, so one LiveInput has to serve
 * every frame.
 */
#include "engine/input/LiveInput.h"

#include <algorithm>
#include <memory>

#include <SDL2/SDL.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace eng {

void LiveInput::Attach(World& world) {
    // The closure shares ownership of the pump because std::function needs a copyable callable.
    // The world is captured as a plain pointer and must outlive the closure.
    auto pump = std::make_shared<LiveInput>();
    World* w = &world;
    world.Sys<InputSystem>().liveSource = [pump, w](InputSystem& input) { pump->Pump(*w, input); };
}

// Scales each axis, then flips y. With an 800x600 window and a 1600x1200 screen, (100, 50) becomes
// (200, 1200 - 100) = (200, 1100). An axis of zero size scales by 1 instead of dividing by zero.
Vec2 LiveInput::WindowToScreen(Vec2 p, Vec2 windowSize, Vec2 screenSize) {
    const float sx = windowSize.x > 0 ? screenSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? screenSize.y / windowSize.y : 1.0f;
    return {p.x * sx, screenSize.y - p.y * sy};
}

std::optional<std::string> LiveInput::KeyName(int32_t key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "Back";
    if (key == SDLK_SPACE) return "Space";
    if (key == SDLK_F11) return "F11";
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return "Return";
    // SDL's letter codes are consecutive, so the offset carries over: SDLK_c is 2 past SDLK_a and
    // gives "C".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    return std::nullopt;
}

int LiveInput::FingerFor(int64_t sdlId, bool create) {
    for (const auto& f : m_fingers)
        if (f.sdlId == sdlId) return f.id;
    // Handle drops the event on -1, so a move or lift without a recorded press injects nothing.
    if (!create) return -1;
    // Touches count from 0 as on a phone; 0 is skipped while the mouse (finger 0) is held.
    int id = m_mouseDown ? 1 : 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const TouchFinger& f) { return f.id == id; })) ++id;
    // The id is the lowest one free: with 0 and 2 taken, the search stops at 1.
    m_fingers.push_back({sdlId, id});
    return id;
}

void LiveInput::Handle(const SDL_Event& e, World& world, InputSystem& input, Vec2 windowSize) {
    const Vec2 screen = Screen::Size();
    switch (e.type) {
    case SDL_QUIT: world.Quit(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) world.Quit();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events; the finger events carry them already.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Motion events test this flag, so a mouse moving with no button held injects nothing.
        m_mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
        input.InjectPointer(0, m_mouseDown ? PointerAction::Down : PointerAction::Up,
                            WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, windowSize, screen));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        input.InjectPointer(0, PointerAction::Move,
                            WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, windowSize, screen));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are normalised over the window.
        const Vec2 p = WindowToScreen({e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y}, windowSize, screen);
        const int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                : e.type == SDL_FINGERUP ? PointerAction::Up
                                                         : PointerAction::Move;
        input.InjectPointer(id, a, p);
        // Frees the id, so the next finger down can take it.
        if (e.type == SDL_FINGERUP) std::erase_if(m_fingers, [&](const TouchFinger& f) { return f.sdlId == e.tfinger.fingerId; });
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key makes SDL send repeated key-down events; only the first one counts as a
        // press.
        if (e.key.repeat) break;
        if (auto name = KeyName(e.key.keysym.sym)) input.InjectKey(*name, e.type == SDL_KEYDOWN);
        break;
    default: break;
    }
}

void LiveInput::Pump(World& world, InputSystem& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Uint32 windowId = 0;
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: windowId = e.button.windowID; break;
        case SDL_MOUSEMOTION: windowId = e.motion.windowID; break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: windowId = e.tfinger.windowID; break;
        default: break;
        }
        // Events that set no id above fall back to the window under the mouse, then to the one
        // with keyboard focus.
        SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : SDL_GetMouseFocus();
        if (!win) win = SDL_GetKeyboardFocus();
        int w = 0, h = 0;
        if (win) SDL_GetWindowSize(win, &w, &h);
        // With no usable window size, the screen's own size makes the scale 1, so points are only
        // flipped.
        const Vec2 size = (w > 0 && h > 0) ? Vec2{static_cast<float>(w), static_cast<float>(h)} : Screen::Size();
        Handle(e, world, input, size);
    }
}

} // namespace eng

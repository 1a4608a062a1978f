#include <cstdlib>

#include <SDL2/SDL.h>

#include "engine/render/RenderSystem.h"

namespace eng {

// An X11 or Wayland display that SDL can open.
bool RenderSystem::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

} // namespace eng

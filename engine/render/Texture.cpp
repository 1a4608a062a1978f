#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

namespace eng {

Texture::Texture(SDL_Texture* sdl, int width, int height, std::weak_ptr<void> rendererAlive, bool opaque)
    : m_sdl(sdl), m_width(width), m_height(height), m_alive(std::move(rendererAlive)), m_opaque(opaque) {
    static uint64_t next = 1;
    m_id = next++;
}

Texture::~Texture() {
    if (m_sdl && !m_alive.expired()) SDL_DestroyTexture(m_sdl);
}

} // namespace eng

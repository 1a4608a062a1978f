#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

namespace eng {

Texture::Texture(SDL_Texture* sdl, int width, int height, std::weak_ptr<void> rendererAlive, bool opaque, bool streaming)
    : m_sdl(sdl), m_width(width), m_height(height), m_alive(std::move(rendererAlive)), m_opaque(opaque), m_streaming(streaming) {
    static uint64_t next = 1;
    m_id = next++;
}

const uint32_t* Texture::Pixels(int& pitch) const {
    if (!m_streaming || !Valid()) return nullptr;
    void* pixels = nullptr;
    // Read only: locking a software renderer's texture hands out its surface; unlocking copies nothing.
    if (SDL_LockTexture(m_sdl, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(m_sdl);
    return static_cast<const uint32_t*>(pixels);
}

Texture::~Texture() {
    if (m_sdl && !m_alive.expired()) SDL_DestroyTexture(m_sdl);
}

} // namespace eng

/*
 * Holds a picture as a plain surface or as an SDL texture; the first successful Sdl call turns the
 * one into the other. From then on Pixels locks the texture instead of reading the surface, and
 * TakeSurface has nothing to hand over. A pointer got from Pixels before that switch must not be
 * used after it, because the surface is freed.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

namespace eng {

Texture::Texture(SDL_Texture* sdl, int width, int height, std::weak_ptr<void> rendererAlive, bool opaque, bool streaming)
    : m_sdl(sdl), m_width(width), m_height(height), m_alive(std::move(rendererAlive)), m_opaque(opaque), m_streaming(streaming) {
    // A plain counter without a lock, so textures must not be constructed on two threads at once.
    static uint64_t next = 1;
    m_id = next++;
}

Texture::Texture(SDL_Surface* argb, SDL_Renderer* renderer, std::weak_ptr<void> rendererAlive, bool opaque)
    : Texture(nullptr, argb ? argb->w : 0, argb ? argb->h : 0, std::move(rendererAlive), opaque, true) {
    m_surface = argb;
    m_renderer = renderer;
}

SDL_Texture* Texture::Sdl() const {
    if (!Valid()) return nullptr;
    if (!m_sdl && m_surface) {
        SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
        // On failure the surface stays, so Pixels still works and a later call tries again.
        if (!t || SDL_UpdateTexture(t, nullptr, m_surface->pixels, m_surface->pitch) != 0) {
            if (t) SDL_DestroyTexture(t);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        m_sdl = t;
        SDL_FreeSurface(m_surface); // the texture holds the pixels now
        m_surface = nullptr;
    }
    return m_sdl;
}

const uint32_t* Texture::Pixels(int& pitch) const {
    if (!m_streaming || !Valid()) return nullptr;
    if (m_surface) {
        pitch = m_surface->pitch;
        return static_cast<const uint32_t*>(m_surface->pixels);
    }
    void* pixels = nullptr;
    // Read only: locking a software renderer's texture hands out its surface; unlocking copies nothing.
    if (SDL_LockTexture(m_sdl, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(m_sdl);
    return static_cast<const uint32_t*>(pixels);
}

SDL_Surface* Texture::TakeSurface() {
    if (m_sdl) return nullptr;
    SDL_Surface* s = m_surface;
    m_surface = nullptr;
    return s;
}

Texture::~Texture() {
    if (m_surface) SDL_FreeSurface(m_surface);
    // The surface above is ordinary memory and is freed either way; the SDL texture went with its
    // renderer if the token has expired, and destroying it again would touch freed memory.
    if (m_sdl && !m_alive.expired()) SDL_DestroyTexture(m_sdl);
}

} // namespace eng

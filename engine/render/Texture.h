#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

/// A texture on the GPU or in the software renderer, owned by whoever made it (the texture cache, a
/// text cache). It remembers the renderer it belongs to: once that renderer is gone the texture reads
/// as invalid and its destructor leaves the handle alone (SDL freed it with the renderer).
class Texture {
public:
    /// Takes ownership of sdl; rendererAlive is the renderer's liveness token.
    /// streaming: made with streaming access in ARGB8888 on a software renderer, so its pixels can be
    /// read with Lock (blits straight into the target).
    Texture(SDL_Texture* sdl, int width, int height, std::weak_ptr<void> rendererAlive, bool opaque = false,
            bool streaming = false);
    /// A picture for a software renderer held in its own ARGB8888 surface (taken over): it is drawn
    /// from those pixels straight into the target, and its SDL texture is made (and the surface handed
    /// over to it) only when SDL draws it, so storing a raster copies nothing.
    Texture(SDL_Surface* argb, SDL_Renderer* renderer, std::weak_ptr<void> rendererAlive, bool opaque);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The SDL handle (made now for a picture held in its own pixels); nullptr once the renderer is gone.
    SDL_Texture* Sdl() const;
    /// Size in pixels.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    /// False once the renderer that made it has been destroyed.
    bool Valid() const { return (m_sdl || m_surface) && !m_alive.expired(); }
    /// A number no other texture of this run has (cache keys).
    uint64_t Id() const { return m_id; }
    /// Bytes of pixel memory (4 per pixel), for the cache budget.
    size_t Bytes() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4; }
    /// True when every pixel is fully opaque, so an untinted, unturned copy needs no blending.
    bool Opaque() const { return m_opaque; }
    /// True when Pixels can read the picture.
    bool Streaming() const { return m_streaming; }
    /// The picture's ARGB8888 pixels and the bytes per row, or nullptr unless Streaming. On a software
    /// renderer this is the texture's own memory (no copy); draws queued with the texture are carried
    /// out first.
    const uint32_t* Pixels(int& pitch) const;
    /// For a picture still held in its own pixels (no SDL texture made): hands the surface over, for
    /// the caller to free (elsewhere, later); the texture is left invalid. nullptr otherwise.
    SDL_Surface* TakeSurface();

private:
    mutable SDL_Texture* m_sdl;
    mutable SDL_Surface* m_surface = nullptr; // the pixels until the SDL texture is made
    SDL_Renderer* m_renderer = nullptr;
    int m_width;
    int m_height;
    std::weak_ptr<void> m_alive;
    uint64_t m_id;
    bool m_opaque;
    bool m_streaming;
};

} // namespace eng

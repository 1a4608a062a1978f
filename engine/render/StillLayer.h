#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Renderer;
class RenderContext;

/// The still bottom of frames drawn as they come on a software target. The renderers at the start of
/// the drawing order that have drawn exactly the same thing (the same textures, sources, corners and
/// tints: RenderContext's signing) for kStillFrames frames are drawn once more and the output copied;
/// later frames put the copy back instead of drawing them again (a room's walls, floor and furniture
/// blended over one another cost one copy). Bit for bit what drawing them gives.
class StillLayer {
public:
    /// Frames a renderer must draw the same before it joins the layer.
    static constexpr int kStillFrames = 10;
    /// Fewest renderers worth a layer (one is a copy either way).
    static constexpr size_t kMinRenderers = 2;

    /// Draws the start of a frame onto the context's software target, whose clear is still deferred:
    /// puts the layer back, grows it or makes it anew, or (nothing still enough) draws nothing.
    /// renderers are the frame's in drawing order; seed stands for everything else that decides the
    /// pixels (output, clear colour). Returns how many of renderers are on the target now.
    size_t Draw(RenderContext& context, SDL_Renderer* renderer, const std::vector<Renderer*>& renderers, uint64_t seed);
    /// Forgets the layer (its memory too).
    void Reset();
    /// Renderers in the layer now.
    size_t Renderers() const { return m_count; }

private:
    uint64_t Combined(size_t n) const;
    void Keep(SDL_Renderer* renderer, const SDL_Surface& target);
    void PutBack(SDL_Surface& target) const;

    std::vector<uint64_t> m_signatures; // of the leading renderers, last frame
    std::vector<int> m_stillFor;        // frames each has drawn the same
    std::vector<uint32_t> m_pixels;     // the output after the layer's renderers, from m_offset on
    size_t m_offset = 0;
    int m_width = 0, m_height = 0;
    size_t m_count = 0;                 // renderers in m_pixels
    uint64_t m_signature = 0;           // Combined(m_count) when it was kept
    size_t m_lastStill = 0;             // the still run's length last frame
};

} // namespace eng

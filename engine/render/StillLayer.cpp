#include "engine/render/StillLayer.h"

#include <cstring>

#include <SDL2/SDL.h>

#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace eng {

uint64_t StillLayer::Combined(size_t n) const {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (size_t i = 0; i < n; ++i) h = (h ^ m_signatures[i]) * 0x100000001b3ull;
    return h;
}

void StillLayer::Reset() {
    m_signatures.clear();
    m_stillFor.clear();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_count = 0;
    m_lastStill = 0;
}

void StillLayer::Keep(SDL_Renderer* renderer, const SDL_Surface& target) {
    SDL_RenderFlush(renderer);
    m_width = target.w;
    m_height = target.h;
    // The copy starts half a page away from the target modulo 4 KB: a row written a few bytes past
    // where it is read from (modulo 4 KB) makes every read wait for the writes before it, and copies
    // run several times slower.
    m_pixels.resize(static_cast<size_t>(m_width) * m_height + 1024);
    const uintptr_t want = (reinterpret_cast<uintptr_t>(target.pixels) + 2048) & 4095;
    const uintptr_t have = reinterpret_cast<uintptr_t>(m_pixels.data()) & 4095;
    m_offset = static_cast<size_t>(((want - have) & 4095) / 4);
    const size_t row = static_cast<size_t>(m_width) * 4;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_pixels.data() + m_offset + static_cast<size_t>(y) * m_width,
                    static_cast<const uint8_t*>(target.pixels) + static_cast<ptrdiff_t>(y) * target.pitch, row);
}

void StillLayer::PutBack(SDL_Surface& target) const {
    const size_t row = static_cast<size_t>(m_width) * 4;
    const uint32_t* from = m_pixels.data() + m_offset;
    if (static_cast<size_t>(target.pitch) == row) {
        std::memcpy(target.pixels, from, row * static_cast<size_t>(m_height));
        return;
    }
    for (int y = 0; y < m_height; ++y)
        std::memcpy(static_cast<uint8_t*>(target.pixels) + static_cast<ptrdiff_t>(y) * target.pitch, from + static_cast<size_t>(y) * m_width, row);
}

size_t StillLayer::Draw(RenderContext& context, SDL_Renderer* renderer, const std::vector<Renderer*>& renderers, uint64_t seed) {
    SDL_Surface* target = context.SoftwareTarget();
    if (!target || target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(target)) {
        if (m_count || !m_signatures.empty()) Reset();
        return 0;
    }
    // Sign the renderers in order while each draws what it drew the frame before; the first that draws
    // otherwise ends the signing (those after it start afresh later). One signed for the first time
    // does not, so that a scene's renderers are all counted from its first frames and still together.
    // The still part is the leading run of those that have drawn the same for kStillFrames.
    size_t still = 0;
    bool leading = true;
    const size_t signedBefore = m_signatures.size();
    for (size_t i = 0; i < renderers.size(); ++i) {
        const Renderer* r = renderers[i];
        context.BeginSigning(seed ^ (reinterpret_cast<uintptr_t>(r) * 0x9E3779B97F4A7C15ull) ^ (r->CreationIndex() << 17));
        renderers[i]->Render(context);
        const uint64_t signature = context.EndSigning();
        const bool fresh = i >= signedBefore;
        const bool same = !fresh && m_signatures[i] == signature;
        if (same) {
            if (m_stillFor[i] < kStillFrames) ++m_stillFor[i];
        } else {
            m_signatures.resize(i + 1);
            m_stillFor.resize(i + 1);
            m_signatures[i] = signature;
            m_stillFor[i] = 0;
        }
        leading = leading && m_stillFor[i] >= kStillFrames;
        if (leading) still = i + 1;
        if (!same && !fresh) break;
    }
    context.ClearClipRect();
    // While more renderers join from frame to frame, the layer waits for them (each new copy costs two
    // passes over the output), then takes them at once.
    const bool growing = still > m_lastStill;
    m_lastStill = still;

    const bool kept = m_count > 0 && still >= m_count && m_width == target->w && m_height == target->h &&
                      Combined(m_count) == m_signature;
    size_t from = 0;
    if (kept) {
        PutBack(*target);
        context.SkipClear();
        if (still == m_count || growing) return m_count;
        from = m_count; // more have become still: the layer grows
    } else {
        m_count = 0;
        if (still < kMinRenderers || growing) {
            // Nothing worth keeping: the copy's memory goes (the signatures stay, to see what stills).
            m_pixels.clear();
            m_pixels.shrink_to_fit();
            return 0;
        }
    }
    for (size_t i = from; i < still; ++i) renderers[i]->Render(context);
    context.FinishClear();
    Keep(renderer, *target);
    m_count = still;
    m_signature = Combined(still);
    return still;
}

} // namespace eng

#include "engine/render/SvgPicture.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>
#include <nanosvg/lh_nanosvg.h>

namespace eng {

std::shared_ptr<const SvgPicture> SvgPicture::Parse(std::string text) {
    NSVGimage* image = lh_svg_parse(text.data()); // parses in place; the text is not needed after
    if (!image) return nullptr;
    return std::shared_ptr<const SvgPicture>(new SvgPicture(image));
}

SvgPicture::SvgPicture(NSVGimage* image) : m_image(image) { lh_svg_size(image, &m_width, &m_height); }

SvgPicture::~SvgPicture() { lh_svg_delete(m_image); }

float SvgPicture::Scale(int width, int height) const {
    // The scale and size as IMG_LoadSizedSVG_RW works them out.
    float scale = 1.0f;
    if (width > 0 && height > 0) scale = std::min(static_cast<float>(width) / m_width, static_cast<float>(height) / m_height);
    else if (width > 0) scale = static_cast<float>(width) / m_width;
    else if (height > 0) scale = static_cast<float>(height) / m_height;
    return scale;
}

void SvgPicture::RasterSize(int width, int height, int& w, int& h) const {
    const float scale = Scale(width, height);
    w = static_cast<int>(std::ceil(m_width * scale));
    h = static_cast<int>(std::ceil(m_height * scale));
}

bool SvgPicture::OpaqueAt(int width, int height) const {
    const float scale = Scale(width, height);
    int w = 0, h = 0;
    RasterSize(width, height, w, h);
    if (scale <= 0 || w <= 0 || h <= 0) return false;
    return lh_svg_opaque_rect_covers(m_image, 0, 0, static_cast<float>(w) / scale, static_cast<float>(h) / scale) != 0;
}

SDL_Surface* SvgPicture::Rasterise(int width, int height, int threads, const std::atomic<bool>* stop) const {
    const float scale = Scale(width, height);
    int rw = 0, rh = 0;
    RasterSize(width, height, rw, rh);
    // The rasteriser clears every row it draws: the pixels are not cleared first (SDL clears a new
    // surface), which for a background is a pass over megabytes saved.
    SDL_Surface* surface = nullptr;
    if (rw > 0 && rh > 0) {
        void* memory = SDL_malloc(static_cast<size_t>(rw) * static_cast<size_t>(rh) * 4);
        surface = memory ? SDL_CreateRGBSurfaceWithFormatFrom(memory, rw, rh, 32, rw * 4, SDL_PIXELFORMAT_RGBA32) : nullptr;
        if (surface) surface->flags &= ~SDL_PREALLOC; // the surface frees the memory (SDL_free)
        else SDL_free(memory);
    }
    if (!surface) return nullptr;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    const int bands = surface->w * surface->h >= kBandedPixels ? std::clamp(threads, 1, std::max(1, surface->h / 64)) : 1;
    bool ok = true;
    if (stop) {
        const auto givenUp = [](void* flag) -> int { return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed); };
        ok = lh_svg_rasterise_unless(m_image, scale, pixels, surface->w, surface->h, surface->pitch, givenUp,
                                     const_cast<std::atomic<bool>*>(stop)) != 0;
    } else if (bands <= 1) {
        ok = lh_svg_rasterise(m_image, scale, pixels, surface->w, surface->h, surface->pitch) != 0;
    } else {
        // Each band steps every edge from the top and draws only its rows; the last pass over the whole
        // picture (unpremultiplying, filling the colour of clear pixels from their neighbours) is the one
        // the whole raster gets.
        std::vector<std::thread> helpers;
        std::vector<int> done(static_cast<size_t>(bands), 0);
        auto band = [&](int k) {
            const int y0 = surface->h * k / bands, y1 = surface->h * (k + 1) / bands;
            done[static_cast<size_t>(k)] = lh_svg_rasterise_rows(m_image, scale, pixels, surface->w, surface->h, surface->pitch, y0, y1);
        };
        for (int k = 1; k < bands; ++k) helpers.emplace_back(band, k);
        band(0);
        for (std::thread& t : helpers) t.join();
        ok = std::all_of(done.begin(), done.end(), [](int d) { return d != 0; });
        if (ok) lh_svg_finish_rows(pixels, surface->w, surface->h, surface->pitch);
    }
    if (!ok) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace eng

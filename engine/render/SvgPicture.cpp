#include "engine/render/SvgPicture.h"

#include <algorithm>
#include <cmath>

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

SDL_Surface* SvgPicture::Rasterise(int width, int height) const {
    // The scale and size as IMG_LoadSizedSVG_RW works them out.
    float scale = 1.0f;
    if (width > 0 && height > 0) scale = std::min(static_cast<float>(width) / m_width, static_cast<float>(height) / m_height);
    else if (width > 0) scale = static_cast<float>(width) / m_width;
    else if (height > 0) scale = static_cast<float>(height) / m_height;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(std::ceil(m_width * scale)),
                                       static_cast<int>(std::ceil(m_height * scale)), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    if (!lh_svg_rasterise(m_image, scale, static_cast<unsigned char*>(surface->pixels), surface->w, surface->h, surface->pitch)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace eng

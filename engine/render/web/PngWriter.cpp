#include "engine/render/PngWriter.h"

#include <cstdio>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace eng {

// The browser build has no libpng: SDL_image's own encoder writes the same RGBA pixels (it converts
// the surface itself), only compressed a little differently.
bool PngWriter::Write(const SDL_Surface& argb, const std::filesystem::path& file, std::string& error) {
    if (!argb.format || argb.format->format != SDL_PIXELFORMAT_ARGB8888 || argb.w <= 0 || argb.h <= 0) {
        error = "not a 32-bit ARGB surface";
        return false;
    }
    if (IMG_SavePNG(const_cast<SDL_Surface*>(&argb), file.c_str()) != 0) {
        error = IMG_GetError();
        std::remove(file.c_str());
        return false;
    }
    return true;
}

} // namespace eng

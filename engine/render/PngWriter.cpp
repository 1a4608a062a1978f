/*
 * Encodes an SDL surface as a PNG through libpng, converting one row at a time so that only a
 * single row is held besides the surface. One call checks the surface, opens the file, creates
 * libpng's structures, encodes under setjmp, then cleans up and judges the result. An encoding
 * error jumps back to the setjmp and goes through the same clean-up as a success.
 */
#include "engine/render/PngWriter.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <SDL2/SDL.h>
#include <png.h>
#include <zlib.h>

namespace eng {

bool PngWriter::Write(const SDL_Surface& argb, const std::filesystem::path& file, std::string& error) {
    if (!argb.format || argb.format->format != SDL_PIXELFORMAT_ARGB8888 || argb.w <= 0 || argb.h <= 0) {
        error = "not a 32-bit ARGB surface";
        return false;
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = "cannot open the file for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Declared before setjmp, since a longjmp that skipped the vector's destructor would be
    // undefined behaviour.
    std::vector<unsigned char> row(static_cast<size_t>(argb.w) * 4);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(argb.w), static_cast<png_uint_32>(argb.h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        const auto* pixels = static_cast<const unsigned char*>(argb.pixels);
        for (int y = 0; y < argb.h; ++y) {
            const auto* src = reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(y) * static_cast<size_t>(argb.pitch));
            for (int x = 0; x < argb.w; ++x) {
                const Uint32 p = src[x];
                // PNG takes the bytes in the order R, G, B, A; shifting the value yields them on
                // either byte order: 0x80FF4020 becomes FF 40 20 80.
                row[static_cast<size_t>(x) * 4 + 0] = static_cast<unsigned char>(p >> 16);
                row[static_cast<size_t>(x) * 4 + 1] = static_cast<unsigned char>(p >> 8);
                row[static_cast<size_t>(x) * 4 + 2] = static_cast<unsigned char>(p);
                row[static_cast<size_t>(x) * 4 + 3] = static_cast<unsigned char>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose writes out what stdio still buffers, so a full disk may show only here; its result
    // counts as much as the encoder's.
    const bool closed = std::fclose(out) == 0;
    if (!ok || !closed) {
        error = "cannot encode or write the picture";
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return false;
    }
    return true;
}

} // namespace eng

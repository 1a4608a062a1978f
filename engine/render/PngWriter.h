#pragma once
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace eng {

/// Writes 32-bit ARGB surfaces as 8-bit RGBA PNG files, tuned for speed (test screenshots and the like):
/// zlib level 1 and no row filters, several times faster than the default encoder for a slightly larger
/// file. The pixels read back are the same.
class PngWriter {
public:
    /// False (and nothing left behind) when the file cannot be written or the surface is not 32-bit
    /// ARGB; error then says why.
    static bool Write(const SDL_Surface& argb, const std::filesystem::path& file, std::string& error);
};

} // namespace eng

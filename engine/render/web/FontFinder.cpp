#include "engine/render/FontFinder.h"

#include <system_error>

namespace eng {

// The page's file system holds the one font the build packed (cmake/Web.cmake, LH_WEB_FONT).
std::filesystem::path FindChineseFont() {
    const std::filesystem::path file = "/fonts/default.ttc";
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? file : std::filesystem::path();
}

} // namespace eng

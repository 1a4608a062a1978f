#pragma once
#include <filesystem>

namespace eng {

/// The file of an installed font that has both Chinese and Latin glyphs, or an empty path when there is
/// none. The desktop asks fontconfig; the browser build has one font preloaded at a fixed path.
std::filesystem::path FindChineseFont();

} // namespace eng

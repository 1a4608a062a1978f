#include "engine/core/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

std::string ShortestTextByPrintf(float value) {
    char buf[64];
    const double v = value;
    if (!std::isfinite(v)) {
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    // The fewest significant digits that read back exactly (9 always do), in scientific form...
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
        if (std::strtof(buf, nullptr) == value) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    const std::string scientific = buf;
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    // ...and the same digits written plainly; the shorter wins, the plain one on a tie.
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), v);
    const std::string plain = buf;
    return plain.size() <= scientific.size() ? plain : scientific;
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
std::string ShortestText(float value) { return ShortestTextByPrintf(value); }
#else
std::string ShortestText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return ShortestTextByPrintf(value);
    return std::string(buf, end);
}
#endif

} // namespace eng

/*
 * Turns linear progress into eased progress and converts between eases and their data names. The
 * formulas are pure functions of the clamped input.
 */
#include "engine/anim/Easing.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace eng {
namespace {

// Indexed by the enum's value in both directions, so the order must match Ease.
constexpr std::array<std::string_view, 6> kNames{"linear", "inQuad", "outQuad", "outBack", "inOutBack", "outBounce"};

// Four parabolas, each entered by shifting t to its own centre. For t = 0.5 the second applies: t
// becomes about -0.045, giving 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

float Easing::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::OutBack: {
        constexpr float s = kBackOvershoot;
        const float u = t - 1.0f;
        // At t = 0.5, u is -0.5 and the result about 1.088, already past the end value.
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
        constexpr float s = kBackOvershoot * 1.525f;
        float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

std::optional<Ease> Easing::FromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (EqualsNoCase(kNames[i], name)) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view Easing::Name(Ease ease) {
    auto i = static_cast<size_t>(ease);
    // A value outside the table is named "linear".
    return i < kNames.size() ? kNames[i] : kNames[0];
}

} // namespace eng

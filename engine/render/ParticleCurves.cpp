/*
 * Samples keyframe lists at a normalised age by walking the keys in order and blending the first
 * pair whose later key reaches t. Both functions scan linearly, keep no position between calls and
 * follow the same rules.
 */
#include "engine/render/ParticleCurves.h"

namespace eng {

float EvaluateCurve(const std::vector<CurveKey>& keys, float t) {
    if (keys.empty()) return 1;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at most 1e-6 apart skip the division, whose result could blow up, and take the
            // later value.
            const float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1;
            return Lerp(keys[i - 1].value, keys[i].value, f);
        }
    }
    return keys.back().value;
}

Color EvaluateGradient(const std::vector<GradientKey>& keys, float t) {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1;
            return Color::Lerp(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys.back().color;
}

} // namespace eng

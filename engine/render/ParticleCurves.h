#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

/// A point of a curve over a particle's life: time 0..1 (birth to death), value.
struct CurveKey {
    float time = 0;
    float value = 1;
    static void Reflect(FieldList<CurveKey>& l) { l.Field("time", &CurveKey::time).Field("value", &CurveKey::value); }
};

/// A point of a colour gradient over a particle's life: time 0..1, colour with alpha.
struct GradientKey {
    float time = 0;
    Color color = Color::White();
    static void Reflect(FieldList<GradientKey>& l) { l.Field("time", &GradientKey::time).Field("color", &GradientKey::color); }
};

/// One burst of a particle system: count particles at time seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Reflect(FieldList<ParticleBurst>& l) {
        l.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

/// The curve's value at t, linear between keys (sorted by time), held flat outside them; 1 when the
/// curve has no keys.
float EvaluateCurve(const std::vector<CurveKey>& keys, float t);
/// The gradient's colour at t, linear between keys, flat outside; white when it has no keys.
Color EvaluateGradient(const std::vector<GradientKey>& keys, float t);

} // namespace eng

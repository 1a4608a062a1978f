#pragma once
#include <cstdint>

namespace eng {

/// The run's one random source (seeded by --seed). Deterministic for a seed on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    /// A uniform integer in [lo, hi], both ends included (lo > hi swaps them).
    int IntInclusive(int lo, int hi);
    /// A uniform float in [lo, hi], both ends included.
    float Float(float lo, float hi);
    /// A uniform float in [0, 1].
    float Value() { return Float(0, 1); }
    uint64_t Next();

private:
    uint64_t m_s[4];
};

} // namespace eng

/*
 * Generates a repeatable stream of random numbers. Seed expands one 64-bit value into the four
 * state words, and Next returns a result and advances that state. The integer and float ranges
 * both draw from Next, so every call shifts the numbers that later calls get.
 */
#include "engine/core/Random.h"

#include <utility>

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : m_s) s = SplitMix(seed);
}

uint64_t Random::Next() {
    // xoshiro256**
    const uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}

int Random::IntInclusive(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    // Widened to 64 bits because the full int range has 2^32 values. With span 10, limit ends in
    // ...610, a multiple of 10, and the few draws above it are repeated.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the distribution exact.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Float(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps: both ends are reachable.
    const double u = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (hi - lo) * u);
}

} // namespace eng

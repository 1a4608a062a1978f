#pragma once

#include <cstdint>
#include <string_view>

namespace synth {

/// A small deterministic random source (SplitMix64), so every build renders the same samples on every
/// machine: the standard library's distributions are not portable between implementations.
class Random {
public:
    /// Seeds the sequence; equal seeds give equal sequences.
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    /// Next raw 64-bit value.
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

    /// Uniform in [-1, 1).
    double Signed() { return 2.0 * Unit() - 1.0; }

    /// FNV-1a hash of a text, used to derive a seed from an effect's name.
    static std::uint64_t Hash(std::string_view text) {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (unsigned char c : text) {
            h ^= c;
            h *= 0x100000001B3ull;
        }
        return h;
    }

private:
    std::uint64_t m_state; ///< advances by a fixed odd constant per draw
};

} // namespace synth

#pragma once

#include <vector>

namespace music {

/// A small mono room (four damped feedback combs into two all-passes, after Schroeder and Moorer), for a
/// little warmth behind the instruments.
class Reverb {
public:
    /// Sets the delay lines for `sampleRate`; `roomSize` 0..1 sets the feedback, `damping` 0..1 dulls the
    /// tail.
    Reverb(int sampleRate, double roomSize, double damping);

    /// The wet signal for one input sample.
    float Process(float input);

private:
    struct Comb {
        std::vector<float> line; ///< delay line
        std::size_t pos = 0;     ///< read and write position
        float store = 0;         ///< low-passed feedback
    };
    struct AllPass {
        std::vector<float> line; ///< delay line
        std::size_t pos = 0;     ///< read and write position
    };
    std::vector<Comb> m_combs;
    std::vector<AllPass> m_allPasses;
    float m_feedback; ///< comb feedback
    float m_damp;     ///< share of the low-pass in the feedback
};

} // namespace music

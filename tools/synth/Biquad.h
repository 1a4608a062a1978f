#pragma once

namespace synth {

/// A second-order filter (the usual audio-cookbook low-pass, high-pass and band-pass forms), direct form I.
class Biquad {
public:
    /// Which response the coefficients give.
    enum class Kind { LowPass, HighPass, BandPass };

    /// Sets the response: `cutoff` in Hz (clamped below Nyquist), `q` the resonance (0.707 is flat),
    /// `sampleRate` in samples per second. Keeps the filter's state, so it can sweep smoothly.
    void Set(Kind kind, double cutoff, double q, double sampleRate);

    /// Filters one sample.
    double Process(double x) {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0; ///< normalised coefficients (a0 = 1)
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;           ///< previous inputs and outputs
};

} // namespace synth

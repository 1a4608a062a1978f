/*
 * Computes the coefficients that Process applies and leaves the stored inputs and outputs alone,
 * so a running filter can be retuned between samples.
 */
#include "synth/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

void Biquad::Set(Kind kind, double cutoff, double q, double sampleRate) {
    // At 44100 Hz the upper limit is 19845 Hz.
    const double fc = std::clamp(cutoff, 10.0, sampleRate * 0.45);
    const double w0 = 2.0 * std::numbers::pi * fc / sampleRate;
    const double cosW = std::cos(w0);
    // The floor on q keeps this division finite.
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
    case Kind::LowPass:
        b0 = (1 - cosW) / 2;
        b1 = 1 - cosW;
        b2 = (1 - cosW) / 2;
        break;
    case Kind::HighPass:
        b0 = (1 + cosW) / 2;
        b1 = -(1 + cosW);
        b2 = (1 + cosW) / 2;
        break;
    case Kind::BandPass: // constant 0 dB peak gain
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    // Process has no a0 term, so a0 is divided out here.
    const double a0 = 1 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2 * cosW / a0;
    m_a2 = (1 - alpha) / a0;
}

} // namespace synth

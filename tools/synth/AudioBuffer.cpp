/*
 * Does the sample arithmetic of a buffer: mixing, peak scaling, padding and edge fades. Times turn
 * into sample counts through the buffer's own rate, so a buffer mixed in must share it. Fading has
 * to come before padding, or the fade could fall on the added zeros.
 */
#include "synth/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

void AudioBuffer::Mix(const AudioBuffer& other, double atSeconds, float gain) {
    // A negative time counts as 0, and the start is rounded to the nearest sample.
    const auto offset = static_cast<std::size_t>(std::llround(std::max(0.0, atSeconds) * m_sampleRate));
    if (m_samples.size() < offset + other.Size()) m_samples.resize(offset + other.Size(), 0.0f);
    for (std::size_t i = 0; i < other.Size(); ++i) m_samples[offset + i] += gain * other.Samples()[i];
}

float AudioBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : m_samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void AudioBuffer::ScaleToPeak(double peakDb) {
    const float peak = Peak();
    if (peak <= 0.0f) return;
    // -20 dBFS is a linear 0.1, so a peak of 0.25 gets a gain of 0.4.
    const auto gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (float& s : m_samples) s *= gain;
}

void AudioBuffer::Pad(double beforeSeconds, double afterSeconds) {
    const auto before = static_cast<std::size_t>(std::llround(beforeSeconds * m_sampleRate));
    const auto after = static_cast<std::size_t>(std::llround(afterSeconds * m_sampleRate));
    m_samples.insert(m_samples.begin(), before, 0.0f);
    m_samples.insert(m_samples.end(), after, 0.0f);
}

void AudioBuffer::FadeEdges(double inSeconds, double outSeconds) {
    const std::size_t n = m_samples.size();
    const auto fadeIn = std::min(n, static_cast<std::size_t>(inSeconds * m_sampleRate));
    const auto fadeOut = std::min(n, static_cast<std::size_t>(outSeconds * m_sampleRate));
    // Sample 0 is multiplied by 0. In a very short buffer both fades overlap and multiply.
    for (std::size_t i = 0; i < fadeIn; ++i)
        m_samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeIn));
    for (std::size_t i = 0; i < fadeOut; ++i)
        m_samples[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeOut));
}

} // namespace synth

#pragma once

#include <cstddef>
#include <vector>

namespace synth {

/// Mono floating-point samples at a fixed sample rate; full scale is [-1, 1].
class AudioBuffer {
public:
    /// An empty buffer at `sampleRate` samples per second.
    explicit AudioBuffer(int sampleRate, std::size_t frames = 0) : m_sampleRate(sampleRate), m_samples(frames, 0.0f) {}

    /// Samples per second.
    int SampleRate() const { return m_sampleRate; }
    /// Number of samples.
    std::size_t Size() const { return m_samples.size(); }
    /// Length in seconds.
    double Seconds() const { return static_cast<double>(m_samples.size()) / m_sampleRate; }

    /// The samples, read and write.
    std::vector<float>& Samples() { return m_samples; }
    /// The samples, read only.
    const std::vector<float>& Samples() const { return m_samples; }

    /// Adds `other` (same sample rate) times `gain`, starting `atSeconds` into this buffer; grows this buffer
    /// as needed.
    void Mix(const AudioBuffer& other, double atSeconds, float gain = 1.0f);

    /// Largest absolute sample value (0 for an empty or silent buffer).
    float Peak() const;

    /// Scales every sample so that the peak sits at `peakDb` dBFS; a silent buffer is left as it is.
    void ScaleToPeak(double peakDb);

    /// Puts `beforeSeconds` of digital silence in front and `afterSeconds` behind.
    void Pad(double beforeSeconds, double afterSeconds);

    /// Raised-cosine fade over the first `inSeconds` and the last `outSeconds`.
    void FadeEdges(double inSeconds, double outSeconds);

private:
    int m_sampleRate;             ///< samples per second
    std::vector<float> m_samples; ///< full scale is [-1, 1]
};

} // namespace synth

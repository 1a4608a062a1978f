/*
 * Runs each sample through parallel damped combs, averages them and smears the result through two
 * all-passes in series. All state sits in the delay lines, so samples must arrive in order, and
 * silence has to be fed in to hear the tail.
 */
#include "music/Reverb.h"

namespace music {

// The feedback runs from 0.7 to 0.98, below 1 so the tail dies away.
Reverb::Reverb(int sampleRate, double roomSize, double damping)
    : m_feedback(static_cast<float>(0.7 + 0.28 * roomSize)), m_damp(static_cast<float>(damping)) {
    const double scale = sampleRate / 44100.0;
    for (int length : {1116, 1188, 1277, 1356})
        m_combs.push_back({std::vector<float>(static_cast<std::size_t>(length * scale), 0.0f)});
    for (int length : {556, 441}) m_allPasses.push_back({std::vector<float>(static_cast<std::size_t>(length * scale), 0.0f)});
}

float Reverb::Process(float input) {
    float sum = 0;
    for (auto& comb : m_combs) {
        const float out = comb.line[comb.pos];
        comb.store = out * (1 - m_damp) + comb.store * m_damp;
        comb.line[comb.pos] = input + comb.store * m_feedback;
        comb.pos = (comb.pos + 1) % comb.line.size();
        sum += out;
    }
    float out = sum * 0.25f;
    for (auto& pass : m_allPasses) {
        const float delayed = pass.line[pass.pos];
        pass.line[pass.pos] = out + delayed * 0.5f;
        pass.pos = (pass.pos + 1) % pass.line.size();
        out = delayed - out;
    }
    return out;
}

} // namespace music

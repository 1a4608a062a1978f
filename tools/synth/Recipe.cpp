/*
 * Turns recipe text into layers and the layers into one mixed buffer. Parse cuts the text at each
 * '|' and hands the pieces to Layer::Parse. Render sizes the mix from Length, then adds every
 * layer at its own start.
 */
#include "synth/Recipe.h"

#include "synth/Random.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace synth {

Recipe Recipe::Parse(std::string_view text, bool instrument) {
    Recipe recipe;
    std::size_t begin = 0;
    int index = 1;
    // `<=` lets a piece that starts at the very end count, so empty text or a trailing '|' is
    // reported as an empty layer.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('|', begin), text.size());
        const auto part = text.substr(begin, end - begin);
        if (part.find_first_not_of(" \t") == std::string_view::npos)
            throw std::runtime_error("layer " + std::to_string(index) + " is empty");
        try {
            recipe.m_layers.push_back(Layer::Parse(part, instrument));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("layer " + std::to_string(index) + ": " + e.what());
        }
        begin = end + 1;
        ++index;
    }
    return recipe;
}

double Recipe::Length() const {
    double end = 0;
    for (const auto& layer : m_layers) end = std::max(end, layer.start + layer.length);
    return end;
}

AudioBuffer Recipe::Render(int sampleRate, std::uint64_t seed) const {
    AudioBuffer mix(sampleRate, static_cast<std::size_t>(std::ceil(Length() * sampleRate)));
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        // The index is part of the seed, so inserting or reordering layers changes the random
        // choices of those that move.
        Random random(seed + i * 0x632BE59BD9B4E019ull + m_layers[i].seed * 0x9E3779B97F4A7C15ull);
        mix.Mix(m_layers[i].Render(sampleRate, random), m_layers[i].start);
    }
    return mix;
}

} // namespace synth

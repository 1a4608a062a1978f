#pragma once

#include "synth/AudioBuffer.h"
#include "synth/Layer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

/// A sound described as layers mixed together, written as layer texts separated by " | ".
class Recipe {
public:
    /// Parses a recipe; `instrument` as for Layer::Parse. Throws std::runtime_error naming the layer and
    /// the bad token.
    static Recipe Parse(std::string_view text, bool instrument = false);

    /// Seconds from the start of the recipe to the end of its last layer.
    double Length() const;

    /// The layers in the order written.
    const std::vector<Layer>& Layers() const { return m_layers; }

    /// Mixes every layer at its start time. Layer i draws its random choices from seed + i + its own seed,
    /// so a layer's sound does not change when another layer is edited.
    AudioBuffer Render(int sampleRate, std::uint64_t seed) const;

private:
    std::vector<Layer> m_layers; ///< in the order written
};

} // namespace synth

#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

/// The stars of the victory panel: shows the picture of the count the level just earned (the count is
/// judged a moment after the panel opens, so it is read every frame while the panel shows).
class PFWonStars : public eng::Component {
    ENG_COMPONENT(PFWonStars)
    /// The pictures of one, two and three stars (sprite paths).
    std::vector<std::string> Sprites;

    static void Reflect(eng::TypeBuilder<PFWonStars>& b);
    void Update() override;

private:
    int m_shown = 0;
};

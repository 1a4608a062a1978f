#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

/// The endless corridor: the parent "BG" of the corridor pieces, which starts with two pieces at x = 0
/// and x = `_mapLength`. Each CreateMap adds the next piece; from the second one made, the oldest piece
/// goes, and the new piece carries an obstacle in one lane, and sometimes a star 8 units behind it. The
/// far background drifts left by 1 unit a second and jumps back every 31 units.
class PillBG : public eng::Component {
    ENG_COMPONENT(PillBG)
    static constexpr float kFarBackgroundPeriod = 31;
    static constexpr float kLaneY = 1.8f;
    static constexpr float kStarBehind = 8;

    /// Obstacle templates (tag "Obstacle").
    std::vector<eng::Ref<eng::Object>> _obstacle;
    /// The template of one corridor piece.
    eng::Ref<eng::Object> _map;
    /// The piece length last given to CreateMap.
    float _mapLength = 2;
    /// The far background.
    eng::Ref<eng::Object> _bg;
    /// Twice the index of the last piece placed.
    std::int32_t _num = 2;
    /// The star template (tag "Star").
    eng::Ref<eng::Object> _star;

    static void Reflect(eng::TypeBuilder<PillBG>& b);
    void Start() override;
    void Update() override;

    /// Places the next corridor piece.
    void CreateMap(float mapLength);
};

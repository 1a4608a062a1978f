#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/MessageCenter.h"

/// The marker on the progress map: it travels a Catmull-Rom path through the map's corner points from
/// the metres run before this run to the metres run now; sample 1350 of the path is 500 metres.
class PillTrajectory : public eng::Component {
    ENG_COMPONENT(PillTrajectory)
    static constexpr float kSamplesAt500 = 1350;
    static constexpr int kChestMetres = 500;

    /// The corner points of the path, in order (their local positions).
    std::vector<eng::Ref<eng::Object>> basePoint;
    /// Samples per base point.
    std::int32_t baseCount = 50;
    /// Samples the marker moves per second.
    float Speed = 120;
    /// The path, sampled when the marker is created.
    std::vector<eng::Vec3> samples;
    /// The marker's place as a (fractional) sample index.
    float length = 0;
    /// The metres it started from, as a fraction of 500.
    float _percentage = 0;
    bool _isMove = false;

    static void Reflect(eng::TypeBuilder<PillTrajectory>& b);
    void Awake() override;
    void Update() override;

    /// The samples of a path through points: with one extra control point at each end (the path
    /// continued straight, or for a closed path, one where the first and last points are equal, the
    /// points on the other side of the join), at t = i / (count * N) for i = 1 .. count * N - 1. Fewer
    /// than two points give no samples.
    static std::vector<eng::Vec3> Sample(const std::vector<eng::Vec3>& points, int count);

private:
    void OnTrajectory(const MessageEntity* msg);
    void Place();
    MessageCenter::Subscription m_onTrajectory;
};

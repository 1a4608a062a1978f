#pragma once
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

/// Splits outlines into the convex pieces Box2D needs (at most 8 vertices each). Stateless.
class PolygonDecomposer {
public:
    /// Convex pieces, counter-clockwise, covering a simple polygon given as an open outline in either
    /// winding. Repeated and collinear points are dropped first. Empty when fewer than three usable
    /// points remain or the area is zero. A self-intersecting outline still gives pieces, but they may
    /// not cover it exactly.
    static std::vector<std::vector<Vec2>> Decompose(std::span<const Vec2> outline, size_t maxVertices = 8);
    /// The convex hull, counter-clockwise, without collinear points.
    static std::vector<Vec2> ConvexHull(std::span<const Vec2> points);
    /// Signed area (positive for counter-clockwise).
    static float SignedArea(std::span<const Vec2> polygon);
};

} // namespace eng

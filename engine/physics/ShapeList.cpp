/*
 * Keeps all points in one flat array, with each piece storing its start index and count. A piece
 * must be pushed before its points, while the array's size is still that start index.
 */
#include "engine/physics/ShapeList.h"

#include <algorithm>

namespace eng {

void ShapeList::Clear() {
    m_pieces.clear();
    m_points.clear();
}

void ShapeList::AddPolygon(std::span<const Vec2> points) {
    // Given 10 points, n is 8 and the last two are dropped; fewer than three add nothing.
    const size_t n = std::min<size_t>(points.size(), 8);
    if (n < 3) return;
    m_pieces.push_back({Kind::Polygon, static_cast<uint32_t>(m_points.size()), static_cast<uint32_t>(n), 0});
    m_points.insert(m_points.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
}

void ShapeList::AddCircle(Vec2 center, float radius) {
    m_pieces.push_back({Kind::Circle, static_cast<uint32_t>(m_points.size()), 1, radius});
    m_points.push_back(center);
}

void ShapeList::AddEdge(Vec2 a, Vec2 b, float radius) {
    m_pieces.push_back({Kind::Edge, static_cast<uint32_t>(m_points.size()), 2, radius});
    m_points.push_back(a);
    m_points.push_back(b);
}

} // namespace eng

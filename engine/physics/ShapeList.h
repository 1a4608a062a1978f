#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

/// The geometry of one collider as plain primitives in its object's local space (offset applied, the
/// object's scale not yet): convex polygons of at most 8 points, circles and segments. Colliders fill
/// it; the physics scene maps it into its body's space and makes Box2D fixtures from it. Two lists
/// compare equal when they describe the same geometry, which is how shape edits are noticed.
class ShapeList {
public:
    /// The kinds of primitive.
    enum class Kind : uint8_t { Polygon, Circle, Edge };
    /// One primitive: `count` points from `first` in Points(); radius for circles and edges.
    struct Piece {
        Kind kind = Kind::Polygon;
        uint32_t first = 0;
        uint32_t count = 0;
        float radius = 0;
        /// Same kind, points and radius.
        bool operator==(const Piece&) const = default;
    };

    /// Forgets every primitive (keeps the storage).
    void Clear();
    /// A convex polygon, 3 to 8 points in either winding; more than 8 are ignored beyond the 8th.
    void AddPolygon(std::span<const Vec2> points);
    /// A circle around center with radius (world units before scale).
    void AddCircle(Vec2 center, float radius);
    /// A two-sided segment a-b thickened by radius.
    void AddEdge(Vec2 a, Vec2 b, float radius);

    /// The primitives in the order they were added.
    const std::vector<Piece>& Pieces() const { return m_pieces; }
    /// The points the pieces index into.
    const std::vector<Vec2>& Points() const { return m_points; }
    /// True when nothing was added.
    bool Empty() const { return m_pieces.empty(); }
    /// Same primitives with the same numbers.
    bool operator==(const ShapeList&) const = default;

private:
    std::vector<Piece> m_pieces;
    std::vector<Vec2> m_points;
};

} // namespace eng

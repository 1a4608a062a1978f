#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace eng {

/// A polyline through its positions, as flat-coloured triangles: width and colour blend from the
/// first point to the last, corners are mitred (cut off when very sharp), ends may be round.
class LineRenderer : public Renderer {
    ENG_COMPONENT(LineRenderer)
    /// The points, in world units: world space when useWorldSpace, else the object's local space.
    std::vector<Vec3> positions;
    /// Width at the first and the last point, world units; default 0.1.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    /// Colour at the first and the last point; default white.
    Color startColor = Color::White();
    Color endColor = Color::White();
    /// Positions are world points (default true) or local to the object.
    bool useWorldSpace = true;
    /// Join the last point back to the first.
    bool loop = false;
    /// Round ends (half discs); default true.
    bool roundCaps = true;

    static void Reflect(TypeBuilder<LineRenderer>& b);

    /// Number of points (resizing keeps the first ones; new ones are at the origin).
    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;

    void Render(RenderContext& context) override;

private:
    std::vector<Vec2> m_points;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace eng

/*
 * Turns a list of points into triangles with blended width and colour and hands them to the render
 * context in one draw call. Render maps the points to output pixels, then builds two vertices per
 * point, two triangles per segment and, on open lines, optional half discs at the ends. The point,
 * vertex and index buffers are members cleared on each call, so their memory is reused.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_DERIVED(LineRenderer, Renderer);

namespace {
constexpr int kCapSegments = 8;
constexpr float kMiterLimit = 3.0f; // a corner's offset may reach this many half widths

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
Vertex MakeVertex(Vec2 p, Color c) { return {p.x, p.y, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a), 0, 0}; }
Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }
} // namespace

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& b) {
    b.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("roundCaps", &LineRenderer::roundCaps);
}

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

// An index out of range is ignored here, and GetPosition answers it with a default Vec3.
void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

void LineRenderer::Render(RenderContext& context) {
    // Points in output pixels, without repeats (a zero-length segment has no direction).
    m_points.clear();
    const Affine& m = GetTransform().LocalToWorld();
    for (const Vec3& p : positions) {
        const Vec2 px = context.WorldToPixel(useWorldSpace ? p : m.Apply(p));
        // The limit is a squared length: a point within 0.01 pixel of the last one kept is
        // dropped.
        if (m_points.empty() || (px - m_points.back()).SqrLength() > 1e-4f) m_points.push_back(px);
    }
    const bool closed = loop && m_points.size() > 2;
    // A loop whose last point repeats the first would get a closing segment without a direction.
    if (closed && (m_points.front() - m_points.back()).SqrLength() <= 1e-4f) m_points.pop_back();
    const size_t n = m_points.size();
    if (n < 2) return;
    const float ppu = context.PixelsPerUnit();
    const float scale = useWorldSpace ? 1.0f : std::fabs(GetTransform().LossyScale().x);

    m_vertices.clear();
    m_indices.clear();
    const size_t segments = closed ? n : n - 1;
    // The blend goes by point number, not distance. Four points give 0, 1/3, 2/3, 1 on an open
    // line but 0, 1/4, 1/2, 3/4 on a loop, whose closing segment blends from 3/4 back to the start
    // values.
    auto along = [&](size_t i) { return static_cast<float>(i) / static_cast<float>(closed ? n : n - 1); };
    auto halfWidth = [&](size_t i) { return 0.5f * Lerp(startWidth, endWidth, along(i)) * ppu * scale; };
    auto colour = [&](size_t i) { return Color::Lerp(startColor, endColor, along(i)); };

    // Two vertices per point, offset along the corner's bisector.
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        const Vec2 p = m_points[i];
        const Vec2 dirIn = hasPrev ? (p - m_points[(i + n - 1) % n]).Normalized() : Vec2{};
        const Vec2 dirOut = hasNext ? (m_points[(i + 1) % n] - p).Normalized() : Vec2{};
        Vec2 normal = Perp(hasPrev && hasNext ? (dirIn + dirOut).Normalized() : (hasPrev ? dirIn : dirOut));
        if (normal.SqrLength() < 1e-6f) normal = Perp(dirOut.SqrLength() > 0 ? dirOut : dirIn); // a U-turn
        float len = halfWidth(i);
        if (hasPrev && hasNext) {
            const float cosHalf = Vec2::Dot(normal, Perp(dirOut));
            // Dividing by the cosine of half the turn keeps the segments at full width through the
            // corner: a right-angle turn has cosHalf 0.707 and an offset of 1.41 half widths.
            // Without the limit, a sharper turn would push the corner out into an ever longer
            // spike.
            len = cosHalf > 1.0f / kMiterLimit ? len / cosHalf : len * kMiterLimit;
        }
        const Color c = colour(i);
        m_vertices.push_back(MakeVertex(p + normal * len, c));
        m_vertices.push_back(MakeVertex(p - normal * len, c));
    }
    for (size_t s = 0; s < segments; ++s) {
        // Point s owns vertices 2s and 2s + 1, and the modulo leads a loop's last segment back to
        // vertex 0. Segment 0 gives the triangles 0, 1, 3 and 0, 3, 2.
        const int a = static_cast<int>(2 * s), b = static_cast<int>(2 * ((s + 1) % n));
        for (int k : {a, a + 1, b + 1, a, b + 1, b}) m_indices.push_back(k);
    }
    if (roundCaps && !closed) {
        // A fan of a half disc at each end, facing away from the line.
        for (int end = 0; end < 2; ++end) {
            const size_t i = end == 0 ? 0 : n - 1;
            const Vec2 p = m_points[i];
            const Vec2 out =
                end == 0 ? (m_points[0] - m_points[1]).Normalized() : (m_points[n - 1] - m_points[n - 2]).Normalized();
            const float r = halfWidth(i);
            const Color c = colour(i);
            const int centre = static_cast<int>(m_vertices.size());
            m_vertices.push_back(MakeVertex(p, c));
            const Vec2 side = Perp(out);
            for (int k = 0; k <= kCapSegments; ++k) {
                // The angle runs from one edge of the line through the outward direction to the
                // other edge, giving nine rim points after the centre. The eight triangles below
                // each join the centre to two neighbouring rim points.
                const float a = kPi * static_cast<float>(k) / kCapSegments;
                m_vertices.push_back(MakeVertex(p + (side * std::cos(a) + out * std::sin(a)) * r, c));
            }
            for (int k = 0; k < kCapSegments; ++k)
                for (int v : {centre, centre + 1 + k, centre + 2 + k}) m_indices.push_back(v);
        }
    }
    context.DrawGeometry(nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                         static_cast<int>(m_indices.size()));
}

} // namespace eng

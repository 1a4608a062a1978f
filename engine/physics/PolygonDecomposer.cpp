/*
 * Breaks an outline into convex counter-clockwise pieces, and also computes hulls and signed
 * areas. Decompose first cleans the outline and turns it counter-clockwise, because the later
 * corner tests take a positive cross product for a convex corner. A small convex outline is
 * returned whole; others are clipped into triangles, which are then joined greedily across shared
 * edges. Until the end the pieces hold indices into the cleaned points, so shared edges are found
 * by comparing integers instead of coordinates.
 */
#include "engine/physics/PolygonDecomposer.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Neighbouring points at most this far apart, in outline units, count as one.
constexpr float kWeld = 1e-5f;

// Twice the signed area of triangle abc, positive for a left turn at b. For (0,0), (1,0), (1,1) it
// is 1 * 1 - 0 * 0 = 1.
float Cross3(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - b); }

// Drops repeated points (including a closing copy of the first) and collinear points.
std::vector<Vec2> Clean(std::span<const Vec2> in) {
    std::vector<Vec2> p;
    for (Vec2 v : in)
        if (p.empty() || Vec2::Distance(p.back(), v) > kWeld) p.push_back(v);
    while (p.size() > 1 && Vec2::Distance(p.front(), p.back()) <= kWeld) p.pop_back();
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            // Dividing by both edge lengths leaves the sine of the turn, so the flatness limit
            // does not depend on the outline's size. The floor prevents a division by zero.
            float scale = std::max((b - a).Length() * (c - b).Length(), 1e-12f);
            if (std::fabs(Cross3(a, b, c)) / scale < 1e-5f) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Erasing b changes the corners at both its neighbours, so the scan starts over.
                break;
            }
        }
    }
    return p;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; points on an edge count as inside so that an ear never swallows them.
    return Cross3(a, b, p) >= -1e-9f && Cross3(b, c, p) >= -1e-9f && Cross3(c, a, p) >= -1e-9f;
}

bool IsConvex(const std::vector<int>& poly, const std::vector<Vec2>& p) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[static_cast<size_t>(poly[i])], b = p[static_cast<size_t>(poly[(i + 1) % n])],
             c = p[static_cast<size_t>(poly[(i + 2) % n])];
        // The small negative limit accepts corners that are flat within rounding, which a join can
        // leave where two pieces meet.
        if (Cross3(a, b, c) < -1e-7f) return false;
    }
    return true;
}

// The collinear pass of Clean for index lists, stopping at three corners so a piece stays a
// polygon. After an erase i stays put, because the next corner has moved into its place.
void DropCollinear(std::vector<int>& poly, const std::vector<Vec2>& p) {
    for (size_t i = 0; poly.size() > 3 && i < poly.size();) {
        const size_t n = poly.size();
        Vec2 a = p[static_cast<size_t>(poly[(i + n - 1) % n])], b = p[static_cast<size_t>(poly[i])],
             c = p[static_cast<size_t>(poly[(i + 1) % n])];
        float scale = std::max((b - a).Length() * (c - b).Length(), 1e-12f);
        if (std::fabs(Cross3(a, b, c)) / scale < 1e-5f) poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// Two counter-clockwise pieces sharing the edge u-v (u->v in a, v->u in b) joined along it; empty when
// they do not share an edge.
std::vector<int> Join(const std::vector<int>& a, const std::vector<int>& b) {
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        int u = a[i], v = a[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j) {
            if (b[j] != v || b[(j + 1) % nb] != u) continue;
            std::vector<int> out;
            out.reserve(na + nb - 2);
            // Example: a = {0, 1, 2} and b = {0, 2, 3} share the edge 2-0. Starting at v, a gives
            // 0, 1, 2, and b adds only 3, so the result is {0, 1, 2, 3}.
            for (size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]); // v ... u
            for (size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);     // after u, before v
            return out;
        }
    }
    return {};
}

} // namespace

float PolygonDecomposer::SignedArea(std::span<const Vec2> poly) {
    // The shoelace sum runs in double because the products grow large far from the origin and
    // mostly cancel, which would cost a float much of its precision.
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

// Monotone chain: with the points sorted by x, then y, the first pass builds the lower hull from
// left to right and the second the upper hull on the way back. Popping on a cross product of zero
// as well removes collinear points. Fewer than three distinct points come back sorted, without a
// hull.
std::vector<Vec2> PolygonDecomposer::ConvexHull(std::span<const Vec2> points) {
    std::vector<Vec2> p(points.begin(), points.end());
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Vec2::Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The limit t protects the finished lower hull from being popped; its last point also serves
    // as the first of the upper one.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Vec2::Cross(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so that repeated entry is cut off.
    h.resize(k - 1);
    return h;
}

std::vector<std::vector<Vec2>> PolygonDecomposer::Decompose(std::span<const Vec2> outline, size_t maxVertices) {
    maxVertices = std::max<size_t>(maxVertices, 3);
    std::vector<Vec2> p = Clean(outline);
    if (p.size() < 3) return {};
    float area = SignedArea(p);
    // Besides slivers, this turns away a figure-eight whose two loops cancel out.
    if (std::fabs(area) < 1e-9f) return {};
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<int> all(p.size());
    for (size_t i = 0; i < p.size(); ++i) all[i] = static_cast<int>(i);
    if (p.size() <= maxVertices && IsConvex(all, p)) return {p};

    // Ear clipping into triangles.
    std::vector<std::vector<int>> pieces;
    std::vector<int> ring = all;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
            Vec2 pa = p[static_cast<size_t>(a)], pb = p[static_cast<size_t>(b)], pc = p[static_cast<size_t>(c)];
            if (Cross3(pa, pb, pc) <= 1e-9f) continue; // reflex or flat corner
            bool blocked = false;
            for (int k : ring) {
                if (k == a || k == b || k == c) continue;
                Vec2 pk = p[static_cast<size_t>(k)];
                // An outline that touches itself has different indices with equal coordinates.
                // Such a twin of an ear's own corner must not block the ear, since InTriangle
                // counts edges and corners as inside.
                if (pk == pa || pk == pb || pk == pc) continue;
                if (InTriangle(pk, pa, pb, pc)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            pieces.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {
            // A self-intersecting outline has no clean ear: cut the first convex corner anyway.
            bool cut = false;
            for (size_t i = 0; i < m && !cut; ++i) {
                int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
                if (Cross3(p[static_cast<size_t>(a)], p[static_cast<size_t>(b)], p[static_cast<size_t>(c)]) > 1e-9f) {
                    pieces.push_back({a, b, c});
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                    cut = true;
                }
            }
            // No corner turns left any more, so nothing can be cut. Without this exit the loop
            // would run forever; the triangles found so far are kept.
            if (!cut) break;
        }
    }
    // The last three indices form the final triangle unless they are flat or clockwise. A longer
    // ring remains only when clipping gave up.
    if (ring.size() == 3 &&
        Cross3(p[static_cast<size_t>(ring[0])], p[static_cast<size_t>(ring[1])], p[static_cast<size_t>(ring[2])]) > 1e-9f)
        pieces.push_back(ring);

    // Hertel-Mehlhorn: join neighbours while the union stays convex and small enough.
    bool joined = true;
    // Each join restarts the search, since the merged piece may now fit one that was refused
    // before. It ends because every join leaves one piece fewer.
    while (joined) {
        joined = false;
        for (size_t i = 0; i < pieces.size() && !joined; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !joined; ++j) {
                std::vector<int> u = Join(pieces[i], pieces[j]);
                if (u.empty() || !IsConvex(u, p)) continue;
                DropCollinear(u, p);
                // The size is tested after flat corners are dropped, so a union of nine indices
                // with one flat corner still fits a limit of eight.
                if (u.size() > maxVertices) continue;
                pieces[i] = std::move(u);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }

    std::vector<std::vector<Vec2>> out;
    out.reserve(pieces.size());
    for (const auto& piece : pieces) {
        std::vector<Vec2> v;
        v.reserve(piece.size());
        for (int k : piece) v.push_back(p[static_cast<size_t>(k)]);
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace eng

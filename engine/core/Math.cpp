/*
 * Implements affine transforms and Euler rotations for column vectors, so in a product the
 * right-hand factor acts first. TRS builds its matrix from Rotation::FromEuler, and ToEuler takes
 * such a rotation apart again; the two must keep the same axis order and signs.
 */
#include "engine/core/Math.h"

namespace eng {

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            // The unstored fourth row counts as 0 0 0 1, so only the translation column gains this
            // transform's own offset.
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

Affine Affine::Inverse() const {
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], k = m[2][2];
    // Cofactors of the first row; they give the determinant and are reused as the first column of
    // the inverse.
    const float A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    Affine r;
    if (std::fabs(det) < 1e-12f) {
        // Degenerate (a zero scale): invert what can be inverted axis by axis.
        for (int i = 0; i < 3; ++i) {
            float s = m[i][i];
            r.m[i][i] = std::fabs(s) > 1e-12f ? 1.0f / s : 0.0f;
            r.m[i][3] = -m[i][3] * r.m[i][i];
        }
        return r;
    }
    const float inv = 1.0f / det;
    r.m[0][0] = A * inv;
    r.m[0][1] = -(b * k - c * h) * inv;
    r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = B * inv;
    r.m[1][1] = (a * k - c * g) * inv;
    r.m[1][2] = -(a * f - c * d) * inv;
    r.m[2][0] = C * inv;
    r.m[2][1] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    // Needs the finished 3x3 part: the offset is turned back through it and negated. Scale 2 with
    // x offset 6 inverts to scale 0.5 with offset -3.
    for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * m[0][3] + r.m[i][1] * m[1][3] + r.m[i][2] * m[2][3]);
    return r;
}

Affine Affine::TRS(Vec3 t, Vec3 eulerDeg, Vec3 s) {
    Rotation rot = Rotation::FromEuler(eulerDeg);
    Affine a;
    for (int i = 0; i < 3; ++i) {
        // Each column takes one scale factor, which makes scaling happen before rotation.
        a.m[i][0] = rot.r[i][0] * s.x;
        a.m[i][1] = rot.r[i][1] * s.y;
        a.m[i][2] = rot.r[i][2] * s.z;
    }
    a.m[0][3] = t.x;
    a.m[1][3] = t.y;
    a.m[2][3] = t.z;
    return a;
}

Rotation Rotation::FromEuler(Vec3 e) {
    // R = Ry * Rx * Rz: z is applied first, then x, then y.
    if (e.x == 0 && e.y == 0) {
        // With x and y exactly zero the other two matrices are identities, so a plain 2D turn
        // skips both products.
        const float cz = std::cos(e.z * kDeg2Rad), sz = std::sin(e.z * kDeg2Rad);
        return Rotation{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    }
    const float cx = std::cos(e.x * kDeg2Rad), sx = std::sin(e.x * kDeg2Rad);
    const float cy = std::cos(e.y * kDeg2Rad), sy = std::sin(e.y * kDeg2Rad);
    const float cz = std::cos(e.z * kDeg2Rad), sz = std::sin(e.z * kDeg2Rad);
    Rotation rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    Rotation rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    Rotation ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    return ry * rx * rz;
}

Vec3 Rotation::ToEuler() const {
    // For R = Ry Rx Rz: r[1][2] = -sin(x); r[0][2] = cos(x) sin(y); r[2][2] = cos(x) cos(y);
    // r[1][0] = cos(x) sin(z); r[1][1] = cos(x) cos(z).
    float sx = -r[1][2];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees cos(x) approaches zero, and both atan2 calls would work on
    // vanishing arguments.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(r[0][2], r[2][2]);
        z = std::atan2(r[1][0], r[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-r[2][0], r[0][0]);
        // Only one combined angle can be recovered here: x 90, y 30, z 10 comes back as y 20, z 0.
        z = 0;
    }
    // asin covers -90 to 90, so x lands in 0 to 90 or from 270 up: -30 becomes 330. An x of 120
    // returns as 60 with y and z turned by 180, the same rotation in other angles.
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Rotation Rotation::operator*(const Rotation& o) const {
    Rotation out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.r[i][j] = r[i][0] * o.r[0][j] + r[i][1] * o.r[1][j] + r[i][2] * o.r[2][j];
    return out;
}

// For a pure rotation the transpose is also the inverse.
Rotation Rotation::Transposed() const {
    Rotation out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.r[i][j] = r[j][i];
    return out;
}

} // namespace eng

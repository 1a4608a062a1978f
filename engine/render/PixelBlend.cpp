/*
 * Blends and turns rows of ARGB8888 pixels on the CPU with integer channel arithmetic. The three
 * row functions work in the same way: on x86-64 an SSE2 loop takes four pixels at a time, and a
 * scalar loop does the remaining pixels, or the whole row elsewhere. Both loops must round alike,
 * or a pixel's result would depend on its place in the row. BlendRow divides by 256 while the
 * tinted and fill versions divide by 255, so their formulas are not interchangeable. Turn stands
 * apart: it resamples a picture into a buffer that can then be blended.
 */
#include "engine/render/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
// SSE2 belongs to the x86-64 baseline, so no check at run time is needed.
#define LH_BLEND_SSE2 1
#endif

namespace eng::pixels {
namespace {

// n / 255 rounded down for n = a * b of two bytes.
inline uint32_t Div255(uint32_t n) { return (n + 1 + (n >> 8)) >> 8; }

} // namespace

// Decided when compiling, by the target architecture alone.
bool ExactBlendAvailable() {
#ifdef LH_BLEND_SSE2
    return true;
#else
    return false;
#endif
}

// For example, channel 200 at alpha 128 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 =
// 149. An opaque destination ends at alpha 127 + 126 = 253, not 255, because each shift rounds
// down.
void BlendRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#ifdef LH_BLEND_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0); // the source's alpha times 255
    const __m128i byteMask = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i none = _mm_cmpeq_epi32(a, zero);
        const __m128i opaque = _mm_cmpeq_epi32(a, full);
        const int noneMask = _mm_movemask_epi8(none), opaqueMask = _mm_movemask_epi8(opaque);
        // Fully clear and fully opaque groups are common in sprites; both finish here without
        // reading the destination.
        if (noneMask == 0xFFFF) continue;
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16)); // alpha in both 16-bit halves
        // Spreads each pixel's alpha over its four 16-bit lanes, two pixels per register.
        const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
        // OR with 255 turns the alpha lane's factor into 255, and XOR with 255 gives 255 - a,
        // since a fits in a byte.
        const __m128i sMulLo = _mm_or_si128(aLo, alphaLane), sMulHi = _mm_or_si128(aHi, alphaLane);
        const __m128i dMulLo = _mm_xor_si128(aLo, byteMask), dMulHi = _mm_xor_si128(aHi, byteMask);
        const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        // Products reach at most 65025, which fits 16 bits unsigned, so the shift must be the
        // logical one.
        const __m128i lo =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, sMulLo), 8), _mm_srli_epi16(_mm_mullo_epi16(dLo, dMulLo), 8));
        const __m128i hi =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sHi, sMulHi), 8), _mm_srli_epi16(_mm_mullo_epi16(dHi, dMulHi), 8));
        __m128i out = _mm_packus_epi16(lo, hi);
        // Mixed groups need the exact cases put back: the formula at alpha 255 would turn 200 into
        // 51000 >> 8 = 199, and at alpha 0 it would darken the destination in the same way.
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

// The tint factors must be 0 to 255. For example, channel 200 tinted by 128 gives 100; opaque
// alpha tinted by 128 gives 128, which scales the channel to 50; over 100 the result is 50 + 49 =
// 99. An opaque destination stays opaque here: 128 + 127 = 255.
void BlendRowTinted(const uint32_t* src, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const bool colour = r != 255 || g != 255 || b != 255, alpha = a != 255;
    int i = 0;
#ifdef LH_BLEND_SSE2
    // The same steps, two pixels in each half of a register, 16 bits a channel; x * 255 / 255 is x, so
    // the steps the scalar loop skips are done unconditionally here.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i tint = _mm_set_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b),
                                       static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
    // Selects the two alpha lanes, which are multiplied by 255 instead of by themselves and so
    // come through div255 unchanged.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const auto div255 = [&](__m128i p) { // p at most 255 * 255
        // The sum is at most 65025 + 1 + 254 = 65280, so it does not overflow the lane.
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
    };
    const auto half = [&](__m128i s, __m128i d) {
        s = div255(_mm_mullo_epi16(s, tint));
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF); // alpha in every lane
        s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_andnot_si128(alphaLanes, sa), _mm_and_si128(alphaLanes, full))));
        // The two parts add up to at most 255, as their weights sa and 255 - sa sum to 255 and
        // both round down.
        return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, sa))));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                             half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        uint32_t sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255, sa = s >> 24;
        if (colour) {
            // Each product is rounded down before the next one. Merging them changes results:
            // channel 2 with tint 200 and alpha 200 gives 1, then 0, while one combined division
            // would give 1.
            sr = sr * r / 255;
            sg = sg * g / 255;
            sb = sb * b / 255;
        }
        if (alpha) sa = sa * a / 255;
        if (sa < 255) {
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        const uint32_t inv = 255 - sa;
        const uint32_t dr = sr + inv * ((d >> 16) & 255) / 255, dg = sg + inv * ((d >> 8) & 255) / 255,
                       db = sb + inv * (d & 255) / 255, da = sa + inv * (d >> 24) / 255;
        dst[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
    }
}

// No colour channel may exceed the alpha, or the sum can pass 255 and, in the scalar loop, carry
// into the next channel. For example, 0x80808080 over a channel of 100 gives 127 * 100 / 255 + 128
// = 49 + 128 = 177.
void FillRow(uint32_t premultiplied, uint32_t* dst, int n) {
    const uint32_t inv = 255 - (premultiplied >> 24);
    int i = 0;
#ifdef LH_BLEND_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i invs = _mm_set1_epi16(static_cast<short>(inv));
    // The colour is widened once to two pixels of 16-bit lanes and added after the division, as it
    // is already premultiplied.
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(premultiplied)), zero);
    const auto half = [&](__m128i d) {
        const __m128i p = _mm_mullo_epi16(d, invs); // at most 255 * 255: no carry out of 16 bits below
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8), colour);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= (Div255(inv * ((d >> shift) & 255)) + ((premultiplied >> shift) & 255)) << shift;
        dst[i] = out;
    }
}

// Walks the output and maps each pixel back into the source, so every output pixel is written
// exactly once and no holes appear. If any size is zero or negative it returns before touching
// out.
void Turn(const uint32_t* src, int pitch, int srcW, int srcH, int w, int h, double angle, bool mirrored, uint32_t* out,
          int outW, int outH) {
    if (srcW <= 0 || srcH <= 0 || w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return;
    const double rad = angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // A point of out, relative to its centre, turned back (counter-clockwise on screen) lands on the
    // picture's w x h box; that is scaled to the source's pixels (texel centres at half pixels).
    const double kx = static_cast<double>(srcW) / w, ky = static_cast<double>(srcH) / h;
    // Negating only u mirrors the picture in its own axes, before the turn.
    const double mx = mirrored ? -1.0 : 1.0;
    constexpr double kOne = 65536.0;
    // Source position (16.16) of out's pixel centre (x, y): u = u0 + x du/dx + y du/dy, the same for v.
    const double dudx = mx * c * kx, dudy = mx * s * kx, dvdx = -s * ky, dvdy = c * ky;
    const double cx = outW * 0.5, cy = outH * 0.5;
    // The final -0.5 makes whole numbers fall on texel centres: with no turn, a 4 pixel wide
    // source drawn 4 wide into a 4 wide output starts at (0.5 - 2) + 2 - 0.5 = 0, exactly texel 0.
    const double u00 = mx * (c * (0.5 - cx) + s * (0.5 - cy)) * kx + srcW * 0.5 - 0.5;
    const double v00 = (-s * (0.5 - cx) + c * (0.5 - cy)) * ky + srcH * 0.5 - 0.5;
    const int64_t du = std::llround(dudx * kOne), dv = std::llround(dvdx * kOne);
    const auto* base = reinterpret_cast<const uint8_t*>(src);
    // Texels beyond the picture's edge repeat the edge; a pixel is drawn when its centre falls on the
    // picture, as SDL decides it (so the outline lands where SDL's does, crisp).
    auto texel = [&](int64_t x, int64_t y) -> uint32_t {
        x = std::clamp<int64_t>(x, 0, srcW - 1);
        y = std::clamp<int64_t>(y, 0, srcH - 1);
        return reinterpret_cast<const uint32_t*>(base + y * pitch)[x];
    };
    const int64_t uMax = static_cast<int64_t>(srcW) << 16, vMax = static_cast<int64_t>(srcH) << 16;
    for (int y = 0; y < outH; ++y) {
        // Each row starts again from the doubles, so the rounding of du and dv adds up only along
        // one row: at most half of 1/65536 pixel per step.
        int64_t u = std::llround((u00 + dudy * y) * kOne), v = std::llround((v00 + dvdy * y) * kOne);
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * outW;
        for (int x = 0; x < outW; ++x, u += du, v += dv) {
            // Adding half a texel moves from texel centres to edges, so the picture covers 0 up
            // to, but not including, srcW and srcH.
            const int64_t cu = u + 32768, cv = v + 32768; // the centre, in source pixels
            if (cu < 0 || cv < 0 || cu >= uMax || cv >= vMax) {
                row[x] = 0;
                continue;
            }
            const int64_t tx = u >> 16, ty = v >> 16; // floor, also below zero
            // Only the top 8 fraction bits are used. At u = -0.25, tx is -1 and fx is 192, three
            // quarters of the way to texel 0; texel() clamps the -1 to the edge.
            const uint32_t fx = static_cast<uint32_t>(u >> 8) & 255, fy = static_cast<uint32_t>(v >> 8) & 255;
            const uint32_t t[4] = {texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1)};
            const uint32_t wt[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy}; // sum 65536
            // The AND keeps a top byte of 255 only if all four alphas are 255.
            if ((t[0] & t[1] & t[2] & t[3]) >> 24 == 255) {
                // Inside the picture: a plain weighted mean.
                uint32_t r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    r += ((t[k] >> 16) & 255) * wt[k];
                    g += ((t[k] >> 8) & 255) * wt[k];
                    b += (t[k] & 255) * wt[k];
                }
                // Adding 32768, half of the weight sum, rounds to nearest.
                row[x] = 0xFF000000u | ((r + 32768) >> 16 << 16) | ((g + 32768) >> 16 << 8) | ((b + 32768) >> 16);
                continue;
            }
            // At an edge: colours weighted by alpha too.
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                // With half the weight on opaque red and half on clear black, a is 255 * 32768:
                // alpha becomes 128, and dividing the red sum by a gives 255, where a plain mean
                // would darken it to about 128.
                const uint64_t aw = static_cast<uint64_t>(t[k] >> 24) * wt[k];
                a += aw;
                r += ((t[k] >> 16) & 255) * aw;
                g += ((t[k] >> 8) & 255) * aw;
                b += (t[k] & 255) * aw;
            }
            // Such alpha would round to 0 anyway, and leaving here also keeps the divisions below
            // from dividing by zero.
            if (a < 32768) { // under half a level of alpha
                row[x] = 0;
                continue;
            }
            const uint32_t oa = std::min<uint32_t>(255, static_cast<uint32_t>((a + 32768) >> 16));
            row[x] = (oa << 24) | (static_cast<uint32_t>(std::min<uint64_t>(255, (r + a / 2) / a)) << 16) |
                     (static_cast<uint32_t>(std::min<uint64_t>(255, (g + a / 2) / a)) << 8) |
                     static_cast<uint32_t>(std::min<uint64_t>(255, (b + a / 2) / a));
        }
    }
}

} // namespace eng::pixels

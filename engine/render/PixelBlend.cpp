#include "engine/render/PixelBlend.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define LH_BLEND_SSE2 1
#endif

namespace eng::pixels {
namespace {

// n / 255 rounded down for n = a * b of two bytes.
inline uint32_t Div255(uint32_t n) { return (n + 1 + (n >> 8)) >> 8; }

} // namespace

bool ExactBlendAvailable() {
#ifdef LH_BLEND_SSE2
    return true;
#else
    return false;
#endif
}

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
        if (noneMask == 0xFFFF) continue;
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16)); // alpha in both 16-bit halves
        const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
        const __m128i sMulLo = _mm_or_si128(aLo, alphaLane), sMulHi = _mm_or_si128(aHi, alphaLane);
        const __m128i dMulLo = _mm_xor_si128(aLo, byteMask), dMulHi = _mm_xor_si128(aHi, byteMask);
        const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        const __m128i lo =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, sMulLo), 8), _mm_srli_epi16(_mm_mullo_epi16(dLo, dMulLo), 8));
        const __m128i hi =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sHi, sMulHi), 8), _mm_srli_epi16(_mm_mullo_epi16(dHi, dMulHi), 8));
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

void FillRow(uint32_t premultiplied, uint32_t* dst, int n) {
    const uint32_t inv = 255 - (premultiplied >> 24);
    int i = 0;
#ifdef LH_BLEND_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i invs = _mm_set1_epi16(static_cast<short>(inv));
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

} // namespace eng::pixels

#include "engine/render/PixelStretch.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define LH_STRETCH_SSE2 1
#endif

namespace eng::pixels {
namespace {

constexpr int kOne = 128; // weights have 7 bits: a pixel's and its neighbour's add up to this

// Where output pixel 0's centre falls in the source, and the step a pixel, in 16.16 fixed point,
// as SDL works them out (rounded as pixman rounds them).
void Map(int srcN, int dstN, int& start, int& step) {
    step = static_cast<int>((static_cast<uint32_t>(srcN) << 16) / static_cast<uint32_t>(dstN));
    const int64_t half = static_cast<int64_t>(step) * 0x8000;
    start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
}

// The first of the two source pixels output pixel i is made of, and the second's weight (0-128): at
// the edges, where the centre falls outside the pixels' centres, the edge pixel alone.
void Tap(int fp, int srcN, int& first, int& weight) {
    if (fp < 0) {
        first = 0;
        weight = 0;
    } else if (static_cast<int>(static_cast<uint32_t>(fp) >> 16) > srcN - 2) {
        first = srcN - 2;
        weight = kOne;
    } else {
        first = static_cast<int>(static_cast<uint32_t>(fp) >> 16);
        weight = (fp >> 9) & (kOne - 1);
    }
}

} // namespace

bool Stretch::Begin(const uint32_t* src, int pitch, int srcW, int srcH, int dstW, int dstH, int x0, int x1) {
    if (!src || srcW < 2 || srcH < 1 || dstW < 1 || dstH < 1 || srcW > 65535 || srcH > 65535 || dstW > 65535 || dstH > 65535 ||
        x0 < 0 || x1 > dstW || x1 <= x0)
        return false;
    m_src = reinterpret_cast<const uint8_t*>(src);
    m_pitch = pitch;
    m_srcH = srcH;
    m_dstH = dstH;
    m_width = x1 - x0;
    Map(srcH, dstH, m_startH, m_stepH);
    int startW = 0, stepW = 0;
    Map(srcW, dstW, startW, stepW);
    m_column.resize(static_cast<size_t>(m_width));
    m_weights.resize(static_cast<size_t>(m_width) * 8);
    for (int i = 0; i < m_width; ++i) {
        int first = 0, weight = 0;
        Tap(startW + (x0 + i) * stepW, srcW, first, weight);
        m_column[static_cast<size_t>(i)] = first;
        int16_t* w = &m_weights[static_cast<size_t>(i) * 8];
        for (int c = 0; c < 4; ++c) {
            w[c] = static_cast<int16_t>(kOne - weight);
            w[c + 4] = static_cast<int16_t>(weight);
        }
    }
    for (auto& f : m_filtered) f.resize(static_cast<size_t>(m_width) * 4);
    m_filteredRow[0] = m_filteredRow[1] = -1;
    return true;
}

const int16_t* Stretch::FilteredRow(int r, int keep) {
    for (int k = 0; k < 2; ++k)
        if (m_filteredRow[k] == r) return m_filtered[k].data();
    // Rows are mostly asked for going down: the slot with the row further up goes first.
    int slot = m_filteredRow[0] <= m_filteredRow[1] ? 0 : 1;
    if (m_filteredRow[slot] == keep && keep >= 0) slot = 1 - slot;
    m_filteredRow[slot] = r;
    int16_t* out = m_filtered[slot].data();
    const uint8_t* row = m_src + static_cast<ptrdiff_t>(r) * m_pitch;
    const int32_t* column = m_column.data();
    const int16_t* weights = m_weights.data();
    int i = 0;
#ifdef LH_STRETCH_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; i + 2 <= m_width; i += 2) {
        const __m128i pa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<ptrdiff_t>(column[i]) * 4));
        const __m128i pb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<ptrdiff_t>(column[i + 1]) * 4));
        const __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i * 8)));
        const __m128i b =
            _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + (i + 1) * 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)));
    }
#endif
    for (; i < m_width; ++i) {
        const uint8_t* p = row + static_cast<ptrdiff_t>(column[i]) * 4;
        const int16_t* w = weights + i * 8;
        for (int c = 0; c < 4; ++c) out[i * 4 + c] = static_cast<int16_t>(p[c] * w[c] + p[c + 4] * w[c + 4]);
    }
    return out;
}

void Stretch::Row(int y, uint32_t* out) {
    const int fp = m_startH + y * m_stepH;
    int first = 0, weight = 0;
    Tap(fp, m_srcH, first, weight);
    // Padding rows take the edge row alone (SDL reads it twice, with a weight of nothing on the second).
    const bool padding = fp < 0 || static_cast<int>(static_cast<uint32_t>(fp) >> 16) > m_srcH - 2;
    const int r0 = padding ? (fp < 0 ? 0 : m_srcH - 1) : first, r1 = padding ? r0 : first + 1;
    if (padding) weight = 0;
    const int16_t* a = FilteredRow(r0, -1);
    const int16_t* b = r1 == r0 ? a : FilteredRow(r1, r0);
    const int w1 = weight, w0 = kOne - weight;
    int i = 0;
#ifdef LH_STRETCH_SSE2
    const __m128i vw = _mm_set_epi16(static_cast<short>(w1), static_cast<short>(w0), static_cast<short>(w1), static_cast<short>(w0),
                                     static_cast<short>(w1), static_cast<short>(w0), static_cast<short>(w1), static_cast<short>(w0));
    const auto two = [&](int at) {
        const __m128i ha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at * 4));
        const __m128i hb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at * 4));
        const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(ha, hb), vw), 14);
        const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(ha, hb), vw), 14);
        return _mm_packs_epi32(lo, hi);
    };
    for (; i + 4 <= m_width; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two(i), two(i + 2)));
    for (; i + 2 <= m_width; i += 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two(i), two(i)));
#endif
    for (; i < m_width; ++i) {
        uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= static_cast<uint32_t>((a[i * 4 + c] * w0 + b[i * 4 + c] * w1) >> 14) << (8 * c);
        out[i] = p;
    }
}

} // namespace eng::pixels

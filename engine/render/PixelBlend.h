#pragma once
#include <cstdint>

namespace eng::pixels {

/// True when BlendRow gives, bit for bit, what SDL's own blitter gives for a blended ARGB8888 to
/// ARGB8888 copy on this machine (so drawing with it leaves screenshots unchanged). Where SDL picks a
/// blitter whose rounding is not reproduced here, callers leave the copy to SDL.
bool ExactBlendAvailable();

/// Blends n source pixels over n destination pixels (both ARGB8888, straight alpha), as SDL's
/// SDL_BLENDMODE_BLEND does: a source alpha of 0 leaves the destination, 255 replaces it, and between
/// them each channel is (s * a >> 8) + (d * (255 - a) >> 8), the alpha (sa * 255 >> 8) + (da * (255 - sa) >> 8).
void BlendRow(const uint32_t* src, uint32_t* dst, int n);

/// One pixel of BlendRow.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t inv = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * inv >> 8)) << shift;
    return out | ((((a * 255) >> 8) + (((d >> 24) * inv) >> 8)) << 24);
}

/// BlendRow for a tinted picture: each source pixel's colour times (r, g, b) / 255 and its alpha times
/// a / 255, then blended, exactly as SDL's generated ARGB8888 modulate-and-blend blitter does (every
/// product divided by 255 rounding down). For tints other than white at full alpha (SDL blends those
/// with the blitter BlendRow follows).
void BlendRowTinted(const uint32_t* src, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a);

/// Blends one colour over n destination pixels as SDL blends a translucent fill: the colour's channels
/// premultiplied by alpha (premultiplied, alpha in the top byte), each destination channel times
/// 255 - alpha, products divided by 255 rounding down.
void FillRow(uint32_t premultiplied, uint32_t* dst, int n);

/// Draws a part of a picture (srcW x srcH pixels from src, ARGB8888 straight alpha, pitch bytes a row)
/// scaled to w x h, optionally mirrored left to right, and turned by angle degrees clockwise about the
/// centre of out (outW x outH pixels, cleared to transparent first), as SDL_RenderCopyEx draws it into
/// a cleared target: bilinear, with alpha-weighted colours so edges keep no dark fringe. Meant for
/// small pictures (turned copies of limbs and props): 16.16 fixed point, a few ns a pixel.
void Turn(const uint32_t* src, int pitch, int srcW, int srcH, int w, int h, double angle, bool mirrored, uint32_t* out,
          int outW, int outH);

} // namespace eng::pixels

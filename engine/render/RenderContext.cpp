#include "engine/render/RenderContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <SDL2/SDL.h>

#include "engine/render/PixelBlend.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
constexpr int kMaxTiles = 4096;
constexpr int kLadderStepsPerOctave = 8;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

int LadderSize(int px) {
    if (px <= 4) return px;
    const double steps = std::round(std::log2(static_cast<double>(px)) * kLadderStepsPerOctave);
    return static_cast<int>(std::lround(std::exp2(steps / kLadderStepsPerOctave)));
}

// The smallest rectangle around four corners (pixels): min x, min y, max x, max y.
std::array<float, 4> Bounds(const Vec2 c[4]) {
    std::array<float, 4> b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (int i = 1; i < 4; ++i) {
        b[0] = std::min(b[0], c[i].x);
        b[1] = std::min(b[1], c[i].y);
        b[2] = std::max(b[2], c[i].x);
        b[3] = std::max(b[3], c[i].y);
    }
    return b;
}

} // namespace

void RenderContext::Begin(SDL_Renderer* renderer, TextureCache* textures, int width, int height, Vec2 cameraPosition,
                          float pixelsPerUnit, bool software) {
    m_software = software;
    m_renderer = renderer;
    m_textures = textures;
    m_width = width;
    m_height = height;
    m_camera = cameraPosition;
    m_ppu = pixelsPerUnit;
    m_drawCalls = 0;
    m_target = nullptr;
    m_clipped = false;
    m_clearPending = false;
}

void RenderContext::BeginSigning(uint64_t seed) {
    m_signing = true;
    m_signature = seed ^ 0xcbf29ce484222325ull;
}

uint64_t RenderContext::EndSigning() {
    m_signing = false;
    return m_signature;
}

void RenderContext::BeginProbe(bool guess) {
    m_probing = true;
    m_probeGuess = guess;
    m_covered = false;
}

bool RenderContext::EndProbe() {
    m_probing = false;
    m_probeGuess = false;
    return m_covered;
}

bool RenderContext::QuadCovers(int srcW, int srcH, const Vec2 c[4]) const {
    if (m_clipped) return false;
    const Vec2 ex = c[1] - c[0], ey = c[3] - c[0];
    const float w = ex.Length(), h = ey.Length();
    if (w < 0.01f || h < 0.01f || std::fabs(Vec2::Dot(ex, ey)) > 1e-3f * w * h) return false;
    // Mirrored or turned pictures are drawn from turned copies with soft edges.
    if (Vec2::Cross(ex, ey) > 0 || std::fabs(std::atan2(ex.y, ex.x) * kRad2Deg) >= 0.01) return false;
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    if (std::fabs(w - srcW) < 1.0f && std::fabs(h - srcH) < 1.0f) {
        const int x = static_cast<int>(std::lround(centre.x - srcW * 0.5f)), y = static_cast<int>(std::lround(centre.y - srcH * 0.5f));
        return x <= 0 && y <= 0 && x + srcW >= m_width && y + srcH >= m_height;
    }
    // A stretch lands on whole pixels by truncating its corner and size (SDL's software renderer, and
    // StretchDirect as it): a rectangle from at or before 0 to at or past the far edge covers it all.
    const float left = centre.x - w * 0.5f, top = centre.y - h * 0.5f;
    return left <= 0 && top <= 0 && left + w >= static_cast<float>(m_width) && top + h >= static_cast<float>(m_height);
}

void RenderContext::Sign(const void* data, size_t bytes) {
    // FNV-1a: the few dozen bytes of a draw.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) m_signature = (m_signature ^ p[i]) * 0x100000001b3ull;
}

RenderContext::~RenderContext() = default;

void RenderContext::DeferClear(Color colour) {
    m_clearPending = true;
    m_clearColour = colour;
}

void RenderContext::FinishClear() {
    if (!m_clearPending || !m_renderer) return;
    m_clearPending = false;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Channel(m_clearColour.r), Channel(m_clearColour.g), Channel(m_clearColour.b), 255);
    // The clear ignores the clip rectangle; it stands for the start of the frame.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    if (clipped) SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
    if (clipped) SDL_RenderSetClipRect(m_renderer, &clip);
}

PixelTransform RenderContext::ToPixels(const Affine& m) const {
    PixelTransform t;
    t.origin = WorldToPixel(m.Translation());
    t.ax = Vec2{m.m[0][0], -m.m[1][0]} * m_ppu;
    t.ay = Vec2{m.m[0][1], -m.m[1][1]} * m_ppu;
    return t;
}

void RenderContext::ClipStretch(SDL_Rect& src, SDL_FRect& dst) const {
    // A software renderer copies the whole source rectangle before it stretches it, so a picture
    // drawn far past the output's edges (a zoomed background) would cost its whole raster every
    // frame. Only the source pixels that land on the output (and one more on each side, for the
    // filter) are given, with the destination that keeps the same map from source to output.
    constexpr float kSlack = 32; // pixels past an edge left alone
    if (dst.x >= -kSlack && dst.y >= -kSlack && dst.x + dst.w <= m_width + kSlack && dst.y + dst.h <= m_height + kSlack) return;
    const double kx = dst.w / src.w, ky = dst.h / src.h; // output pixels per source pixel
    const double x0 = std::max(0.0, std::floor((0 - dst.x) / kx) - 1), y0 = std::max(0.0, std::floor((0 - dst.y) / ky) - 1);
    const double x1 = std::min<double>(src.w, std::ceil((m_width - dst.x) / kx) + 1);
    const double y1 = std::min<double>(src.h, std::ceil((m_height - dst.y) / ky) + 1);
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_FRect to{static_cast<float>(dst.x + x0 * kx), static_cast<float>(dst.y + y0 * ky),
                       static_cast<float>((x1 - x0) * kx), static_cast<float>((y1 - y0) * ky)};
    src = {src.x + static_cast<int>(x0), src.y + static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    dst = to;
}

bool RenderContext::DrawsAsItComes() const { return m_software && m_target && m_textures && !m_textures->WaitsForRasters(); }

bool RenderContext::Collecting() const { return m_textures && m_textures->Collecting(); }

bool RenderContext::OffScreen(const Vec2 c[4]) const {
    const auto [minX, minY, maxX, maxY] = Bounds(c);
    return maxX < 0 || maxY < 0 || minX > static_cast<float>(m_width) || minY > static_cast<float>(m_height);
}

SDL_FRect RenderContext::ClipScaledBlit(SDL_FRect dst, SDL_Rect& src) const {
    // The renderer scales the source to the whole destination before clipping it to the target: a
    // picture a hundred times the screen (the first frames of a zoom) would take gigabytes and seconds.
    // Only the source texels that land on the target (plus one around) are drawn, at the same place.
    const float kx = static_cast<float>(src.w) / dst.w, ky = static_cast<float>(src.h) / dst.h;
    const float x0 = std::max(dst.x, -1.0f), y0 = std::max(dst.y, -1.0f);
    const float x1 = std::min(dst.x + dst.w, static_cast<float>(m_width) + 1),
                y1 = std::min(dst.y + dst.h, static_cast<float>(m_height) + 1);
    if (x0 <= dst.x && y0 <= dst.y && x1 >= dst.x + dst.w && y1 >= dst.y + dst.h) return dst;
    // Whole texels covering the visible part, and where they land.
    const int u0 = std::max(src.x, static_cast<int>(std::floor(src.x + (x0 - dst.x) * kx)));
    const int v0 = std::max(src.y, static_cast<int>(std::floor(src.y + (y0 - dst.y) * ky)));
    const int u1 = std::min(src.x + src.w, static_cast<int>(std::ceil(src.x + (x1 - dst.x) * kx)));
    const int v1 = std::min(src.y + src.h, static_cast<int>(std::ceil(src.y + (y1 - dst.y) * ky)));
    if (u1 <= u0 || v1 <= v0) return dst;
    const SDL_FRect part{dst.x + (u0 - src.x) / kx, dst.y + (v0 - src.y) / ky, (u1 - u0) / kx, (v1 - v0) / ky};
    src = {u0, v0, u1 - u0, v1 - v0};
    return part;
}

void RenderContext::DrawTexturedQuad(const Texture& texture, float srcX, float srcY, float srcW, float srcH, const Vec2 c[4],
                                     Color tint) {
    if (!texture.Valid() || !m_renderer || tint.a <= 0 || Collecting()) return;
    // An opaque picture copied over the whole output hides what was drawn before it.
    const bool covers = texture.Opaque() && Channel(tint.a) == 255 &&
                        QuadCovers(std::max(1, static_cast<int>(std::lround(srcW))), std::max(1, static_cast<int>(std::lround(srcH))), c);
    if (m_probing) {
        m_covered = m_covered || covers;
        return;
    }
    m_drewCover = m_drewCover || covers;
    if (m_signing) {
        const uint64_t id = texture.Id();
        const float src[4] = {srcX, srcY, srcW, srcH};
        Sign(&id, sizeof id);
        Sign(src, sizeof src);
        Sign(c, sizeof(Vec2) * 4);
        Sign(&tint, sizeof tint);
        return;
    }
    const Vec2 ex = c[1] - c[0];
    const Vec2 ey = c[3] - c[0];
    const float w = ex.Length();
    const float h = ey.Length();
    if (w < 0.01f || h < 0.01f || OffScreen(c)) return;

    if (std::fabs(Vec2::Dot(ex, ey)) <= 1e-3f * w * h) {
        // A rectangle: a blit, rotated and mirrored as needed.
        const bool mirrored = Vec2::Cross(ex, ey) > 0;
        const Vec2 dir = mirrored ? -ex : ex;
        const double angle = std::atan2(dir.y, dir.x) * kRad2Deg;
        const Vec2 centre = (c[0] + c[2]) * 0.5f;
        const bool copy = !mirrored && std::fabs(angle) < 0.01 && texture.Opaque() && Channel(tint.a) == 255;
        // The SDL texture, tinted, for what SDL draws (a picture held in its own pixels gets one only then).
        const auto sdl = [&]() -> SDL_Texture* {
            SDL_Texture* t = texture.Sdl();
            if (!t) return nullptr;
            SDL_SetTextureColorMod(t, Channel(tint.r), Channel(tint.g), Channel(tint.b));
            SDL_SetTextureAlphaMod(t, Channel(tint.a));
            SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            return t;
        };
        const auto sdlDone = [&](SDL_Texture* t) {
            if (t && copy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        };
        const SDL_Rect src{static_cast<int>(std::lround(srcX)), static_cast<int>(std::lround(srcY)),
                           std::max(1, static_cast<int>(std::lround(srcW))), std::max(1, static_cast<int>(std::lround(srcH)))};
        ++m_drawCalls;
        if (!mirrored && std::fabs(angle) < 0.01) {
            // A fully opaque picture drawn untinted covers what is under it: copy it without blending
            // (full-screen backgrounds cost several times less so in software).
            if (std::fabs(w - src.w) < 1.0f && std::fabs(h - src.h) < 1.0f) {
                // Same size as the source: snap to whole pixels so the blit copies without scaling.
                const SDL_Rect dst{static_cast<int>(std::lround(centre.x - src.w * 0.5f)),
                                   static_cast<int>(std::lround(centre.y - src.h * 0.5f)), src.w, src.h};
                const bool covers =
                    copy && !m_clipped && dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= m_width && dst.y + dst.h >= m_height;
                if (covers) m_clearPending = false; // every pixel is overwritten: no clear needed
                else FinishClear();
                const bool plain =
                    Channel(tint.r) == 255 && Channel(tint.g) == 255 && Channel(tint.b) == 255 && Channel(tint.a) == 255;
                const uint32_t mod[4] = {Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
                // A tinted picture (a fade, a colour wash) is blended straight in too, as SDL's modulating
                // blitter does; a tinted copy without blending is left to SDL.
                const bool direct = plain ? BlitDirect(texture, src, dst, copy) : !copy && BlitDirectTinted(texture, src, dst, mod);
                if (!direct) {
                    SDL_Texture* tex = sdl();
                    if (tex) SDL_RenderCopy(m_renderer, tex, &src, &dst);
                    sdlDone(tex);
                }
            } else {
                FinishClear();
                SDL_Rect from = src;
                SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
                // Frames drawn as they come narrow the stretch to what reaches the output (it lands up to a
                // pixel apart, so screenshots keep the exact path); every frame copies only the part of a
                // scaled picture that lands on the target.
                const bool live = m_software && m_textures && !m_textures->WaitsForRasters();
                const uint32_t mod[4] = {Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
                if (live) ClipStretch(from, dst);
                else dst = ClipScaledBlit(dst, from);
                if (!(live && StretchDirect(texture, from, dst, copy, mod))) {
                    SDL_Texture* tex = sdl();
                    if (tex) SDL_RenderCopyF(m_renderer, tex, &from, &dst);
                    sdlDone(tex);
                }
            }
            return;
        }
        FinishClear();
        // Whole pixels, so a turned copy (software renderers) lands exactly where the direct blit would.
        const int iw = std::max(1, static_cast<int>(std::lround(w))), ih = std::max(1, static_cast<int>(std::lround(h)));
        const SDL_Rect dst{static_cast<int>(std::lround(centre.x - iw * 0.5f)),
                           static_cast<int>(std::lround(centre.y - ih * 0.5f)), iw, ih};
        if (m_software && m_textures) {
            // Frames drawn as they come reuse copies turned to the nearest half degree (a swinging limb
            // is turned once per step of its swing); screenshots turn exactly.
            double turn = angle;
            const Texture* turned = m_textures->WaitsForRasters()
                                        ? m_textures->Rotated(texture, src.x, src.y, src.w, src.h, iw, ih, angle, mirrored)
                                        : m_textures->RotatedKept(texture, src.x, src.y, src.w, src.h, iw, ih, turn, mirrored);
            if (turned) {
                const SDL_Rect at{dst.x - (turned->Width() - iw) / 2, dst.y - (turned->Height() - ih) / 2, turned->Width(),
                                  turned->Height()};
                const bool plain =
                    Channel(tint.r) == 255 && Channel(tint.g) == 255 && Channel(tint.b) == 255 && Channel(tint.a) == 255;
                const SDL_Rect whole{0, 0, turned->Width(), turned->Height()};
                const uint32_t mod[4] = {Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
                if (!(plain ? BlitDirect(*turned, whole, at, false) : BlitDirectTinted(*turned, whole, at, mod))) {
                    if (SDL_Texture* t = turned->Sdl()) {
                        SDL_SetTextureColorMod(t, Channel(tint.r), Channel(tint.g), Channel(tint.b));
                        SDL_SetTextureAlphaMod(t, Channel(tint.a));
                        SDL_RenderCopy(m_renderer, t, nullptr, &at);
                    }
                }
                return;
            }
        }
        SDL_Texture* tex = sdl();
        if (tex) SDL_RenderCopyEx(m_renderer, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }

    // A sheared quad (non-uniform scale under a rotated parent): two textured triangles; frames drawn
    // as they come fill it straight into a software target (SDL's triangles cost several times more;
    // screenshots keep them).
    if (m_software && m_textures && !m_textures->WaitsForRasters() && FillParallelogram(texture, srcX, srcY, srcW, srcH, c, tint))
        return;
    const float tw = static_cast<float>(texture.Width());
    const float th = static_cast<float>(texture.Height());
    const float u0 = srcX / tw, u1 = (srcX + srcW) / tw, v0 = srcY / th, v1 = (srcY + srcH) / th;
    const Uint8 r = Channel(tint.r), g = Channel(tint.g), b = Channel(tint.b), a = Channel(tint.a);
    Vertex v[4] = {{c[0].x, c[0].y, r, g, b, a, u0, v1},
                   {c[1].x, c[1].y, r, g, b, a, u1, v1},
                   {c[2].x, c[2].y, r, g, b, a, u1, v0},
                   {c[3].x, c[3].y, r, g, b, a, u0, v0}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(&texture, v, 4, kIndices, 6);
}

void RenderContext::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
    if (!m_renderer || vertexCount <= 0 || Collecting() || m_probing) return;
    if (texture && !texture->Valid()) return;
    if (m_signing) {
        const uint64_t id = texture ? texture->Id() : 0;
        Sign(&id, sizeof id);
        Sign(vertices, sizeof(Vertex) * static_cast<size_t>(vertexCount));
        if (indices) Sign(indices, sizeof(int) * static_cast<size_t>(std::max(0, indexCount)));
        Sign(&indexCount, sizeof indexCount);
        return;
    }
    FinishClear();
    SDL_Texture* tex = texture ? texture->Sdl() : nullptr;
    if (texture && !tex) return;
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    ++m_drawCalls;
    SDL_RenderGeometry(m_renderer, tex, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices, indexCount);
}

void RenderContext::FillRect(float x, float y, float w, float h, Color color) {
    if (!m_renderer || Collecting() || m_probing) return;
    if (m_signing) {
        const float r[4] = {x, y, w, h};
        Sign("fill", 4);
        Sign(r, sizeof r);
        Sign(&color, sizeof color);
        return;
    }
    FinishClear();
    if (color.a < 1 && BlendFill(x, y, w, h, color)) {
        ++m_drawCalls;
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, color.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    const SDL_FRect r{x, y, w, h};
    ++m_drawCalls;
    SDL_RenderFillRectF(m_renderer, &r);
}

bool RenderContext::BlendFill(float x, float y, float w, float h, Color color) {
    if (!m_target || m_target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(m_target)) return false;
    // The rectangle in whole pixels as the software renderer takes it, then clipped.
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = x0 + std::max(static_cast<int>(w), 1), y1 = y0 + std::max(static_cast<int>(h), 1);
    ClipToTarget(x0, y0, x1, y1);
    SDL_RenderFlush(m_renderer); // what was drawn before lies under the fill
    if (x0 >= x1 || y0 >= y1) return true;
    // SDL's blend of a fill: the colour premultiplied, the destination scaled by 255 - alpha, each
    // product divided by 255 rounding down (n / 255 == (n + 1 + (n >> 8)) >> 8 for n = a * b of bytes).
    const auto mul = [](unsigned a, unsigned b) {
        const unsigned n = a * b;
        return (n + 1 + (n >> 8)) >> 8;
    };
    const unsigned a = Channel(color.a);
    const uint32_t premultiplied =
        (a << 24) | (mul(Channel(color.r), a) << 16) | (mul(Channel(color.g), a) << 8) | mul(Channel(color.b), a);
    for (int row = y0; row < y1; ++row) {
        auto* p =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(m_target->pixels) + static_cast<ptrdiff_t>(row) * m_target->pitch);
        pixels::FillRow(premultiplied, p + x0, x1 - x0);
    }
    return true;
}

template <typename Row>
bool RenderContext::BlitRows(const Texture& texture, SDL_Rect src, SDL_Rect dst, Row row) {
    if (!m_target || !texture.Streaming() || m_target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(m_target))
        return false;
    SDL_RenderFlush(m_renderer); // what was drawn before lies under the picture
    int pitch = 0;
    const uint32_t* pixels = texture.Pixels(pitch);
    if (!pixels) return false;
    // Clipped as SDL clips a blit: the source to the picture, then the destination to the target and
    // the clip rectangle, each cut taken off the other side too.
    const auto cut = [&](int& s0, int& d0, int& len, int lo, int hi, bool srcSide) {
        const int start = srcSide ? s0 : d0;
        if (start < lo) {
            const int by = lo - start;
            s0 += by;
            d0 += by;
            len -= by;
        }
        const int end = (srcSide ? s0 : d0) + len;
        if (end > hi) len -= end - hi;
    };
    cut(src.x, dst.x, src.w, 0, texture.Width(), true);
    cut(src.y, dst.y, src.h, 0, texture.Height(), true);
    int x0 = 0, y0 = 0, x1 = m_target->w, y1 = m_target->h;
    ClipToTarget(x0, y0, x1, y1);
    cut(src.x, dst.x, src.w, x0, x1, false);
    cut(src.y, dst.y, src.h, y0, y1, false);
    if (src.w <= 0 || src.h <= 0) return true;
    auto* out = static_cast<uint8_t*>(m_target->pixels);
    const auto* in = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = 0; y < src.h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(in + static_cast<ptrdiff_t>(src.y + y) * pitch) + src.x;
        auto* to = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(dst.y + y) * m_target->pitch) + dst.x;
        row(from, to, src.w);
    }
    return true;
}

bool RenderContext::BlitDirect(const Texture& texture, SDL_Rect src, SDL_Rect dst, bool copy) {
    if (!copy && !pixels::ExactBlendAvailable()) return false;
    return BlitRows(texture, src, dst, [copy](const uint32_t* from, uint32_t* to, int n) {
        if (copy) std::memcpy(to, from, static_cast<size_t>(n) * 4);
        else pixels::BlendRow(from, to, n);
    });
}

bool RenderContext::StretchDirect(const Texture& texture, SDL_Rect src, SDL_FRect dst, bool copy, const uint32_t tint[4]) {
    if (!m_target || !texture.Streaming() || m_target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(m_target))
        return false;
    const bool tinted = tint[0] != 255 || tint[1] != 255 || tint[2] != 255 || tint[3] != 255;
    // A tinted copy without blending is left to SDL, as in BlitDirect.
    if (copy ? tinted : !tinted && !pixels::ExactBlendAvailable()) return false;
    if (src.x < 0 || src.y < 0 || src.x + src.w > texture.Width() || src.y + src.h > texture.Height()) return false;
    // Whole pixels, as SDL's software renderer takes a destination (truncated); the part that lands on
    // the target and inside the clip is made, the same pixels as a stretch of the whole.
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y), w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (w <= 0 || h <= 0) return true;
    int x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    ClipToTarget(x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0) return true;
    int pitch = 0;
    const uint32_t* pixels = texture.Pixels(pitch);
    if (!pixels) return false;
    const auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(src.y) * pitch) + src.x;
    if (!m_stretch.Begin(from, pitch, src.w, src.h, w, h, x0 - x, x1 - x)) return false;
    SDL_RenderFlush(m_renderer); // what was drawn before lies under the picture
    const int n = x1 - x0;
    m_row.resize(static_cast<size_t>(n));
    auto* out = static_cast<uint8_t*>(m_target->pixels);
    for (int row = y0; row < y1; ++row) {
        auto* to = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(row) * m_target->pitch) + x0;
        if (copy) {
            m_stretch.Row(row - y, to);
            continue;
        }
        m_stretch.Row(row - y, m_row.data());
        if (tinted) pixels::BlendRowTinted(m_row.data(), to, n, tint[0], tint[1], tint[2], tint[3]);
        else pixels::BlendRow(m_row.data(), to, n);
    }
    return true;
}

bool RenderContext::BlitDirectTinted(const Texture& texture, SDL_Rect src, SDL_Rect dst, const uint32_t tint[4]) {
    return BlitRows(texture, src, dst, [tint](const uint32_t* from, uint32_t* to, int n) {
        pixels::BlendRowTinted(from, to, n, tint[0], tint[1], tint[2], tint[3]);
    });
}

void RenderContext::ClipToTarget(int& x0, int& y0, int& x1, int& y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_target->w);
    y1 = std::min(y1, m_target->h);
    if (m_clipped) {
        x0 = std::max(x0, m_clip[0]);
        y0 = std::max(y0, m_clip[1]);
        x1 = std::min(x1, m_clip[0] + m_clip[2]);
        y1 = std::min(y1, m_clip[1] + m_clip[3]);
    }
}

bool RenderContext::FillParallelogram(const Texture& texture, float srcX, float srcY, float srcW, float srcH, const Vec2 c[4],
                                      Color tint) {
    if (!m_target || !texture.Streaming() || m_target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(m_target))
        return false;
    // p = c0 + s (c1 - c0) + t (c3 - c0): s runs along the picture's bottom edge, t up its side.
    const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-3f) return true; // no area
    FinishClear();
    SDL_RenderFlush(m_renderer);
    int pitch = 0;
    const uint32_t* pixels = texture.Pixels(pitch);
    if (!pixels) return false;
    // s and t of a point, and how they change a pixel to the right.
    const float dsdx = e2.y / det, dtdx = -e1.y / det, dsdy = -e2.x / det, dtdy = e1.x / det;
    int x0 = 0, y0 = 0, x1 = m_target->w, y1 = m_target->h;
    ClipToTarget(x0, y0, x1, y1);
    const auto [minX, minY, maxX, maxY] = Bounds(c);
    x0 = std::max(x0, static_cast<int>(std::floor(minX)));
    x1 = std::min(x1, static_cast<int>(std::ceil(maxX)));
    y0 = std::max(y0, static_cast<int>(std::floor(minY)));
    y1 = std::min(y1, static_cast<int>(std::ceil(maxY)));
    const int tx0 = std::max(0, static_cast<int>(srcX)), ty0 = std::max(0, static_cast<int>(srcY));
    const int tx1 = std::min(texture.Width() - 1, static_cast<int>(srcX + srcW) - 1);
    const int ty1 = std::min(texture.Height() - 1, static_cast<int>(srcY + srcH) - 1);
    if (tx1 < tx0 || ty1 < ty0) return true;
    const uint32_t tr = Channel(tint.r), tg = Channel(tint.g), tb = Channel(tint.b), ta = Channel(tint.a);
    const bool plain = tr == 255 && tg == 255 && tb == 255 && ta == 255;
    auto* out = static_cast<uint8_t*>(m_target->pixels);
    const auto* in = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = y0; y < y1; ++y) {
        // The row's pixel centres where 0 <= s < 1 and 0 <= t < 1.
        const float py = y + 0.5f - c[0].y;
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        const auto narrow = [&](float at0, float perX) { // at0: the value at x = c0.x - 0.5 + 0
            if (std::fabs(perX) < 1e-9f) {
                if (at0 < 0 || at0 >= 1) hi = lo - 1;
                return;
            }
            float a = (0 - at0) / perX, b = (1 - at0) / perX;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, c[0].x - 0.5f + a);
            hi = std::min(hi, c[0].x - 0.5f + b);
        };
        narrow(dsdy * py, dsdx);
        narrow(dtdy * py, dtdx);
        const int xa = std::max(x0, static_cast<int>(std::ceil(lo))), xb = std::min(x1, static_cast<int>(std::ceil(hi)));
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * m_target->pitch);
        for (int x = xa; x < xb; ++x) {
            const float px = x + 0.5f - c[0].x;
            const float s = dsdx * px + dsdy * py, t = dtdx * px + dtdy * py;
            const int u = std::clamp(static_cast<int>(srcX + s * srcW), tx0, tx1);
            const int v = std::clamp(static_cast<int>(srcY + srcH - t * srcH), ty0, ty1);
            uint32_t texel = reinterpret_cast<const uint32_t*>(in + static_cast<ptrdiff_t>(v) * pitch)[u];
            if (!plain) {
                const uint32_t a = ((texel >> 24) * ta) / 255, r = (((texel >> 16) & 255) * tr) / 255,
                               g = (((texel >> 8) & 255) * tg) / 255, b = ((texel & 255) * tb) / 255;
                texel = (a << 24) | (r << 16) | (g << 8) | b;
            }
            row[x] = pixels::BlendPixel(texel, row[x]);
        }
    }
    ++m_drawCalls;
    return true;
}

void RenderContext::SetClipRect(float x, float y, float w, float h) {
    if (!m_renderer) return;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (m_signing) {
        Sign("clip", 4);
        Sign(&r, sizeof r);
    }
    SDL_RenderSetClipRect(m_renderer, &r);
    m_clipped = true;
    m_clip[0] = r.x;
    m_clip[1] = r.y;
    m_clip[2] = r.w;
    m_clip[3] = r.h;
}

void RenderContext::ClearClipRect() {
    if (m_signing) Sign("unclip", 6);
    if (m_renderer) SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipped = false;
}

void RenderContext::DrawSprite(const Sprite& sprite, const PixelTransform& t0, Vec2 localSize, SpriteDrawMode mode, Color tint,
                               bool flipX, bool flipY, RasterHint* hint, float unitsPerSpritePixel) {
    if (tint.a <= 0 || !m_textures) return;
    const float upsp = unitsPerSpritePixel > 0 ? unitsPerSpritePixel : 1.0f / sprite.PixelsPerUnit();
    const SpriteRect rect = sprite.Rect();
    if (rect.Empty()) return;
    PixelTransform t = t0;
    // Flips mirror the picture about its pivot.
    if (flipX) t.ax = -t.ax;
    if (flipY) t.ay = -t.ay;
    if (mode == SpriteDrawMode::Simple) localSize = {rect.width * upsp, rect.height * upsp};
    if (localSize.x <= 0 || localSize.y <= 0) return;

    // Output pixels per texture pixel; the whole image is rasterised at that scale.
    const Vec2 texSize = sprite.TextureSize();
    const float kx = t.ax.Length() * upsp;
    const float ky = t.ay.Length() * upsp;
    int wantW = std::max(1, static_cast<int>(std::lround(texSize.x * kx)));
    int wantH = std::max(1, static_cast<int>(std::lround(texSize.y * ky)));
    // A first pass that only finds the rasters a frame needs leaves the hint as it was.
    RasterHint unchanged;
    const bool collecting = Collecting();
    if ((collecting || m_signing || m_probing) && hint) {
        unchanged = *hint;
        hint = &unchanged;
    }
    if (hint) {
        const bool changed = wantW != hint->lastWidth || wantH != hint->lastHeight;
        const bool wasDrawn = hint->lastWidth != 0;
        hint->stableFrames = changed ? 0 : hint->stableFrames + 1;
        hint->lastWidth = wantW;
        hint->lastHeight = wantH;
        if (changed && wasDrawn) {
            const int q = LadderSize(wantW);
            wantH = std::max(1, static_cast<int>(std::lround(static_cast<double>(wantH) * q / wantW)));
            wantW = q;
        }
    }
    // A picture drawn huge (the first frames of a zoom) is rasterised at no more than m_maxRaster a
    // side and stretched: rasterising 8,000 px would take seconds and hundreds of MB for a frame.
    const int cap = m_maxRaster;
    if (wantW > cap || wantH > cap) {
        const double f = static_cast<double>(cap) / std::max(wantW, wantH);
        wantW = std::clamp(static_cast<int>(std::lround(wantW * f)), 1, cap);
        wantH = std::clamp(static_cast<int>(std::lround(wantH * f)), 1, cap);
    }
    if (m_probeGuess) {
        // Before a first frame's pictures are made: the raster if it is there, else what the picture's
        // shapes tell of it.
        int rw = 0, rh = 0;
        bool opaque = false;
        if (const Texture* there = m_textures->Find(sprite.File(), wantW, wantH)) {
            opaque = there->Opaque();
            rw = there->Width();
            rh = there->Height();
        } else {
            opaque = m_textures->SureOpaque(sprite.File(), wantW, wantH, rw, rh);
        }
        if (!opaque || mode != SpriteDrawMode::Simple || Channel(tint.a) != 255) return;
        const float sx = rw / texSize.x, sy = rh / texSize.y;
        const Vec2 pivot = sprite.Pivot();
        const float x0 = -pivot.x * localSize.x, y0 = -pivot.y * localSize.y, x1 = x0 + localSize.x, y1 = y0 + localSize.y;
        const Vec2 c[4] = {t.Apply({x0, y0}), t.Apply({x1, y0}), t.Apply({x1, y1}), t.Apply({x0, y1})};
        m_covered = m_covered || QuadCovers(std::max(1, static_cast<int>(std::lround(rect.width * sx))),
                                            std::max(1, static_cast<int>(std::lround(rect.height * sy))), c);
        return;
    }
    const Texture* raster = nullptr;
    if (hint && hint->shownWidth > 0 && (wantW != hint->shownWidth || wantH != hint->shownHeight)) {
        // A new size of a picture already on screen: made in the background when the cache may
        // (frames drawn as they come), the last raster stretched meanwhile.
        raster = m_textures->GetSoon(sprite.File(), wantW, wantH);
        if (raster) {
            hint->shownWidth = wantW;
            hint->shownHeight = wantH;
        } else {
            raster = m_textures->Find(sprite.File(), hint->shownWidth, hint->shownHeight);
        }
    }
    if (!raster && hint && hint->shownWidth == 0 && !m_textures->WaitsForRasters()) {
        // A picture not on screen yet (a scene's first frame) with a raster of a close size at hand
        // (made while the loading screen showed, at the size the scene's last visit began with):
        // stretched from that at once, the exact size made in the background as for a picture on screen.
        int nearW = 0, nearH = 0;
        if (const Texture* close = m_textures->Near(sprite.File(), wantW, wantH, nearW, nearH)) {
            if (!collecting && (nearW != wantW || nearH != wantH)) m_textures->GetSoon(sprite.File(), wantW, wantH);
            raster = close;
            hint->shownWidth = nearW;
            hint->shownHeight = nearH;
        }
    }
    if (!raster) {
        raster = m_textures->Get(sprite.File(), wantW, wantH);
        if (hint) {
            hint->shownWidth = wantW;
            hint->shownHeight = wantH;
        }
    }
    if (!raster || collecting) return;
    const float sx = raster->Width() / texSize.x; // raster pixels per texture pixel
    const float sy = raster->Height() / texSize.y;

    // One piece: a local rectangle showing a texture rectangle (texture pixels, origin bottom-left).
    auto piece = [&](float x0, float y0, float x1, float y1, float tu0, float tv0, float tu1, float tv1) {
        if (x1 - x0 <= 0 || y1 - y0 <= 0 || tu1 - tu0 <= 0 || tv1 - tv0 <= 0) return;
        const Vec2 c[4] = {t.Apply({x0, y0}), t.Apply({x1, y0}), t.Apply({x1, y1}), t.Apply({x0, y1})};
        DrawTexturedQuad(*raster, tu0 * sx, (texSize.y - tv1) * sy, (tu1 - tu0) * sx, (tv1 - tv0) * sy, c, tint);
    };

    const Vec2 pivot = sprite.Pivot();
    const float left = -pivot.x * localSize.x;
    const float bottom = -pivot.y * localSize.y;
    switch (mode) {
    case SpriteDrawMode::Simple:
        piece(left, bottom, left + localSize.x, bottom + localSize.y, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
        break;
    case SpriteDrawMode::Sliced: {
        const SpriteBorder b = sprite.Border();
        float l = b.left * upsp, r = b.right * upsp, bo = b.bottom * upsp, to = b.top * upsp;
        // Borders wider than the draw size shrink together so the corners still meet.
        if (l + r > localSize.x && l + r > 0) {
            const float f = localSize.x / (l + r);
            l *= f;
            r *= f;
        }
        if (bo + to > localSize.y && bo + to > 0) {
            const float f = localSize.y / (bo + to);
            bo *= f;
            to *= f;
        }
        const float xs[4] = {left, left + l, left + localSize.x - r, left + localSize.x};
        const float ys[4] = {bottom, bottom + bo, bottom + localSize.y - to, bottom + localSize.y};
        const float us[4] = {rect.x, rect.x + b.left, rect.x + rect.width - b.right, rect.x + rect.width};
        const float vs[4] = {rect.y, rect.y + b.bottom, rect.y + rect.height - b.top, rect.y + rect.height};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) piece(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        break;
    }
    case SpriteDrawMode::Tiled: {
        const float tileW = rect.width * upsp;
        const float tileH = rect.height * upsp;
        if (tileW <= 0 || tileH <= 0) break;
        const int nx = static_cast<int>(std::ceil(localSize.x / tileW - 1e-4f));
        const int ny = static_cast<int>(std::ceil(localSize.y / tileH - 1e-4f));
        if (static_cast<long>(nx) * ny > kMaxTiles) break;
        for (int j = 0; j < ny; ++j) {
            const float y0 = bottom + j * tileH;
            const float y1 = std::min(y0 + tileH, bottom + localSize.y);
            const float fv = (y1 - y0) / tileH;
            for (int i = 0; i < nx; ++i) {
                const float x0 = left + i * tileW;
                const float x1 = std::min(x0 + tileW, left + localSize.x);
                const float fu = (x1 - x0) / tileW;
                piece(x0, y0, x1, y1, rect.x, rect.y, rect.x + rect.width * fu, rect.y + rect.height * fv);
            }
        }
        break;
    }
    }
}

} // namespace eng

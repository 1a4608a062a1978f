#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER_DERIVED(Image, Graphic);

namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// The point where a ray from the centre of the unit square at angle degrees leaves it, in 0..1
// coordinates (the square is treated as a square whatever the rectangle's shape, so a quarter of the
// fill is always a quadrant).
Vec2 SquareEdge(float degrees) {
    const float r = degrees * kDeg2Rad;
    const float dx = std::cos(r), dy = std::sin(r);
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

void Quad(std::vector<Vec2>& out, float x0, float y0, float x1, float y1) {
    out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

} // namespace

void Image::Reflect(TypeBuilder<Image>& b) {
    b.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type) // "type" names the component in scene data
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("border", &Image::border)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Op("SetFillAmount", &Image::SetFillAmount);
}

std::shared_ptr<const Sprite> Image::GetSprite() {
    if (m_override) return m_override;
    if (m_given && m_given->Name() == sprite) return m_given;
    m_given.reset();
    if (sprite.empty()) return nullptr;
    if (!m_loadTried || m_loadedPath != sprite || !(m_loadedBorder == border)) {
        m_loadTried = true;
        m_loadedPath = sprite;
        m_loadedBorder = border;
        auto s = Sprite::Load(sprite);
        m_loaded = s && !border.Empty() ? s->With(s->Rect(), s->Pivot(), s->PixelsPerUnit(), border) : s;
    }
    return m_loaded;
}

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    sprite = s ? s->Name() : std::string();
    m_given = std::move(s);
}

void Image::SetNativeSize() {
    auto s = GetSprite();
    RectTransform* rt = GetRectTransform();
    if (!s || !rt) return;
    const float k = Sprite::kDefaultPixelsPerUnit / s->PixelsPerUnit();
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {s->Rect().width * k, s->Rect().height * k};
}

Rect Image::DrawRect(const Rect& rect, const Sprite* s) const {
    if (!preserveAspect || !s || type == ImageType::Sliced || s->Rect().height <= 0 || rect.height <= 0) return rect;
    const float aspect = s->Rect().width / s->Rect().height;
    float w = rect.width, h = rect.height;
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    const RectTransform* rt = GetRectTransform();
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    return {rect.x + (rect.width - w) * pivot.x, rect.y + (rect.height - h) * pivot.y, w, h};
}

std::vector<Vec2> Image::FillTriangles(FillMethod method, int origin, float amount, bool clockwise) {
    std::vector<Vec2> out;
    const float a = Clamp01(amount);
    if (a <= 0) return out;
    switch (method) {
    case FillMethod::Horizontal:
        if (origin == 1) Quad(out, 1 - a, 0, 1, 1);
        else Quad(out, 0, 0, a, 1);
        break;
    case FillMethod::Vertical:
        if (origin == 1) Quad(out, 0, 1 - a, 1, 1);
        else Quad(out, 0, 0, 1, a);
        break;
    case FillMethod::Radial360: {
        static constexpr float kStart[4] = {-90, 0, 90, 180}; // bottom, right, top, left
        const float start = kStart[((origin % 4) + 4) % 4];
        const float dir = clockwise ? -1.0f : 1.0f;
        const float sweep = a * 360.0f;
        // The fan's edge points: the two ends of the sector and every square corner between them.
        std::vector<float> offsets{0.0f};
        for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
            const float off = WrapDegrees((corner - start) * dir);
            if (off > 0 && off < sweep) offsets.push_back(off);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.push_back(sweep);
        const Vec2 centre{0.5f, 0.5f};
        for (size_t i = 0; i + 1 < offsets.size(); ++i)
            out.insert(out.end(), {centre, SquareEdge(start + dir * offsets[i]), SquareEdge(start + dir * offsets[i + 1])});
        break;
    }
    }
    return out;
}

void Image::Draw(RenderContext& context) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const Color col = DrawColor();
    if (col.a <= 0) return;
    const std::shared_ptr<const Sprite> s = GetSprite();
    if (!s && !sprite.empty()) return; // missing picture: nothing rather than a box
    const Rect r = DrawRect(rt->LastRect(), s.get());
    if (r.width <= 0 || r.height <= 0) return;
    const PixelTransform t = ScreenToOutput(context, GetTransform().LocalToWorld());
    const uint8_t cr = Channel(col.r), cg = Channel(col.g), cb = Channel(col.b), ca = Channel(col.a);

    // A plain colour over an upright rectangle (a dimming panel, a backdrop) is a fill: in software a
    // filled rectangle costs a fraction of two blended triangles.
    if (!s && type != ImageType::Filled && t.ax.y == 0 && t.ay.x == 0) {
        const Vec2 a = t.Apply({r.x, r.y});
        const Vec2 b = t.Apply({r.x + r.width, r.y + r.height});
        context.FillRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), col);
        return;
    }
    const bool straightFill = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical;
    if (!s && type == ImageType::Filled && straightFill && t.ax.y == 0 && t.ay.x == 0 && context.DrawsAsItComes()) {
        // A plain colour filled across or up (a bar, a banner filling in) is a rectangle too: a fill in
        // frames drawn as they come (SDL's triangles for it cost up to 2 ms; screenshots keep them).
        const std::vector<Vec2> quad = FillTriangles(fillMethod, fillOrigin, fillAmount, fillClockwise);
        if (quad.empty()) return;
        Vec2 lo = quad[0], hi = quad[0];
        for (Vec2 q : quad) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        const Vec2 a = t.Apply({r.x + lo.x * r.width, r.y + lo.y * r.height});
        const Vec2 b = t.Apply({r.x + hi.x * r.width, r.y + hi.y * r.height});
        context.FillRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), col);
        return;
    }
    if (type == ImageType::Filled || !s) {
        const std::vector<Vec2> tris = type == ImageType::Filled
                                           ? FillTriangles(fillMethod, fillOrigin, fillAmount, fillClockwise)
                                           : FillTriangles(FillMethod::Horizontal, 0, 1, true);
        if (tris.empty()) return;
        const Texture* tex = nullptr;
        Vec2 texSize{1, 1};
        SpriteRect sr{0, 0, 1, 1};
        if (s) {
            sr = s->Rect();
            texSize = s->TextureSize();
            if (sr.width <= 0 || sr.height <= 0) return;
            // Rasterise the whole image so that the sprite's rectangle comes out at the drawn size.
            const float kx = t.ax.Length() * r.width / sr.width;
            const float ky = t.ay.Length() * r.height / sr.height;
            tex = context.Textures().Get(s->File(), std::max(1, static_cast<int>(std::lround(texSize.x * kx))),
                                         std::max(1, static_cast<int>(std::lround(texSize.y * ky))));
            if (!tex) return;
        }
        std::vector<Vertex> verts;
        verts.reserve(tris.size());
        for (Vec2 f : tris) {
            const Vec2 p = t.Apply({r.x + f.x * r.width, r.y + f.y * r.height});
            const float u = (sr.x + f.x * sr.width) / texSize.x;
            const float v = 1.0f - (sr.y + f.y * sr.height) / texSize.y;
            verts.push_back({p.x, p.y, cr, cg, cb, ca, u, v});
        }
        context.DrawGeometry(tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
        return;
    }

    const Vec2 spritePivot = s->Pivot();
    const Vec2 pivotPoint{r.x + r.width * spritePivot.x, r.y + r.height * spritePivot.y};
    if (type == ImageType::Sliced && !s->Border().Empty()) {
        PixelTransform ts = t;
        ts.origin = t.Apply(pivotPoint);
        context.DrawSprite(*s, ts, r.Size(), SpriteDrawMode::Sliced, col, false, false, &m_hint,
                           Sprite::kDefaultPixelsPerUnit / s->PixelsPerUnit());
        return;
    }
    // Simple: one texture pixel of the sprite is one local unit of ts, stretched to the rectangle.
    const SpriteRect sr = s->Rect();
    if (sr.width <= 0 || sr.height <= 0) return;
    PixelTransform ts;
    ts.origin = t.Apply(pivotPoint);
    ts.ax = t.ax * (r.width / sr.width);
    ts.ay = t.ay * (r.height / sr.height);
    context.DrawSprite(*s, ts, {}, SpriteDrawMode::Simple, col, false, false, &m_hint, 1.0f);
}

} // namespace eng

#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER_DERIVED(Text, Graphic);

namespace {
constexpr TextAlignment kColumnAlignment[3] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};

int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

// Screen pixels per local unit along the object's x and y axes.
Vec2 PixelsPerUnit(const Affine& m) { return {Vec2{m.m[0][0], m.m[1][0]}.Length(), Vec2{m.m[0][1], m.m[1][1]}.Length()}; }
} // namespace

void Text::Reflect(TypeBuilder<Text>& b) {
    b.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("bestFitMinSize", &Text::bestFitMinSize)
        .Field("bestFitMaxSize", &Text::bestFitMaxSize)
        .Op("SetText", &Text::SetText);
}

TextStyle Text::StyleAt(float size, float pixelsPerUnit, float wrapWidth) const {
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    style.maxWidth = wrap ? std::max(0.0f, wrapWidth) : 0.0f;
    style.alignment = kColumnAlignment[Column(alignment)];
    style.lineSpacing = lineSpacing;
    return style;
}

float Text::BestFit(float ppu, Vec2 rectSize) {
    if (m_fitSize > 0 && m_fitText == text && m_fitRect == rectSize && m_fitPpu == ppu && m_fitMin == bestFitMinSize &&
        m_fitMax == bestFitMaxSize && m_fitSpacing == lineSpacing && m_fitWrap == wrap)
        return m_fitSize;
    m_fitText = text;
    m_fitRect = rectSize;
    m_fitPpu = ppu;
    m_fitMin = bestFitMinSize;
    m_fitMax = bestFitMaxSize;
    m_fitSpacing = lineSpacing;
    m_fitWrap = wrap;

    // The largest whole pixel size whose block fits the rectangle (sizes only ever shrink the block).
    const float wPx = rectSize.x * ppu, hPx = rectSize.y * ppu;
    int lo = std::max(1, static_cast<int>(std::lround(std::min(bestFitMinSize, bestFitMaxSize) * ppu)));
    int hi = std::max(lo, static_cast<int>(std::lround(std::max(bestFitMinSize, bestFitMaxSize) * ppu)));
    auto fits = [&](int px) {
        const Vec2 m = TextCache::Measure(text, StyleAt(px / ppu, ppu, wPx));
        return m.x <= wPx + 0.5f && m.y <= hPx + 0.5f;
    };
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    m_fitSize = static_cast<float>(best) / ppu;
    return m_fitSize;
}

float Text::RenderedFontSize() {
    if (!bestFit) return fontSize;
    RectTransform* rt = GetRectTransform();
    if (!rt) return fontSize;
    const Rect r = rt->GetRect();
    const float ppu = PixelsPerUnit(GetTransform().LocalToWorld()).y;
    return ppu > 0 ? BestFit(ppu, r.Size()) : fontSize;
}

Vec2 Text::PreferredSize() {
    RectTransform* rt = GetRectTransform();
    const Rect r = rt ? rt->GetRect() : Rect{};
    const Vec2 ppu = PixelsPerUnit(GetTransform().LocalToWorld());
    if (ppu.x <= 0 || ppu.y <= 0 || text.empty()) return {};
    const float size = RenderedFontSize();
    const Vec2 m = TextCache::Measure(text, StyleAt(size, ppu.y, r.width * ppu.x));
    return {m.x / ppu.x, m.y / ppu.y};
}

void Text::Draw(RenderContext& context) {
    RectTransform* rt = GetRectTransform();
    const Color col = DrawColor();
    if (!rt || text.empty() || col.a <= 0) return;
    const Rect r = rt->LastRect();
    const Affine& m = GetTransform().LocalToWorld();
    const Vec2 ppu = PixelsPerUnit(m);
    if (ppu.x <= 1e-6f || ppu.y <= 1e-6f) return;
    // While its scale changes from frame to frame (a tween), frames drawn as they come lay the text out
    // (its best fit too) at scales on a ladder of eight an octave and stretch it, rather than fit and
    // lay it out anew every frame (a fitted line cost 2-3 ms a frame); once the scale holds it is laid
    // out at its own again.
    float layoutPpu = ppu.y, fitPpu = ppu.y;
    const bool changing = m_lastPpu != 0 && ppu.y != m_lastPpu;
    m_lastPpu = ppu.y;
    if (changing && context.DrawsAsItComes()) {
        constexpr double kSteps = 8;
        layoutPpu = static_cast<float>(std::exp2(std::round(std::log2(static_cast<double>(ppu.y)) * kSteps) / kSteps));
        // The best fit (a search that measures the text at many sizes, 1-3 ms) is the one at a pixel a
        // unit meanwhile: found once, and in units it hardly depends on the scale.
        fitPpu = 1;
    }
    const float stretch = ppu.y / layoutPpu;
    const float size = bestFit ? BestFit(fitPpu, r.Size()) : fontSize;
    // The wrapping width at the layout's scale (an upright, evenly scaled text's from that scale alone,
    // so that the frames on one step of the ladder find their layout made).
    const float aspect = std::fabs(ppu.x / ppu.y - 1) < 1e-3f ? 1.0f : ppu.x / ppu.y;
    const TextStyle style = StyleAt(size, layoutPpu, r.width * layoutPpu * aspect);
    if (style.pixelSize < 2) return;
    const Texture* tex = m_cache.Get(context.Textures(), text, style);
    if (!tex) return;
    const float bw = tex->Width() * stretch / ppu.x, bh = tex->Height() * stretch / ppu.y;
    const float fx = Column(alignment) * 0.5f, fy = 1.0f - Row(alignment) * 0.5f;
    const float x0 = r.x + (r.width - bw) * fx, y0 = r.y + (r.height - bh) * fy;
    const PixelTransform t = ScreenToOutput(context, m);
    const Vec2 c[4] = {t.Apply({x0, y0}), t.Apply({x0 + bw, y0}), t.Apply({x0 + bw, y0 + bh}), t.Apply({x0, y0 + bh})};
    context.DrawTexturedQuad(*tex, 0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height()), c, col);
}

} // namespace eng

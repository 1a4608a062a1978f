/*
 * Draws a text block as one textured quad at the object's transform. Render works out the em's
 * size on screen, asks the text cache for a raster of about that size, then scales the raster back
 * to local units and places it by the anchor. The size last seen on screen is carried between
 * calls to tell a changing scale from a steady one.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER_DERIVED(TextMesh, Renderer);

namespace {
constexpr float kReferencePixelsPerUnit = 100.0f;

// Fraction of the block, from its lower left with y up, that sits at the position. It relies on
// the enum's row by row order: MiddleRight is 5, giving x = 2 * 0.5 = 1 and y = 1 - 1 * 0.5 = 0.5.
Vec2 AnchorPoint(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}
} // namespace

void TextMesh::Reflect(TypeBuilder<TextMesh>& b) {
    b.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("color", &TextMesh::color)
        .Field("alignment", &TextMesh::alignment)
        .Field("anchor", &TextMesh::anchor)
        .Field("maxWidth", &TextMesh::maxWidth)
        .Field("lineSpacing", &TextMesh::lineSpacing);
}

void TextMesh::Render(RenderContext& context) {
    if (text.empty() || color.a <= 0 || fontSize <= 0) return;
    const PixelTransform t = context.ToPixels(GetTransform().LocalToWorld());
    const float emLocal = fontSize / kReferencePixelsPerUnit; // em height in local units
    int px = static_cast<int>(std::lround(emLocal * t.ay.Length()));
    if (px < 2) return;
    // While the on-screen size keeps changing (a scale tween), step through a few sizes only.
    if (m_lastPixelSize != 0 && px != m_lastPixelSize && std::abs(px - m_lastPixelSize) < px / 4) {
        const int step = std::max(2, px / 12);
        // Rounds to the nearest step: 50 after 48 has step 4 and becomes 52, so nearby sizes share
        // one raster.
        px = (px + step / 2) / step * step;
    }
    // The unstepped size is kept, so once the scale rests the next call finds no change and
    // renders at the exact size.
    m_lastPixelSize = static_cast<int>(std::lround(emLocal * t.ay.Length()));
    const float localPerPixel = emLocal / static_cast<float>(px);

    TextStyle style;
    style.pixelSize = px;
    style.maxWidth = maxWidth > 0 ? maxWidth / localPerPixel : 0;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    const Texture* tex = m_cache.Get(context.Textures(), text, style);
    if (!tex) return;
    const float w = tex->Width() * localPerPixel;
    const float h = tex->Height() * localPerPixel;
    const Vec2 a = AnchorPoint(anchor);
    const float x0 = -a.x * w, y0 = -a.y * h;
    const Vec2 c[4] = {t.Apply({x0, y0}), t.Apply({x0 + w, y0}), t.Apply({x0 + w, y0 + h}), t.Apply({x0, y0 + h})};
    context.DrawTexturedQuad(*tex, 0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height()), c, color);
}

} // namespace eng

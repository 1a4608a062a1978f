#pragma once
#include <string>

#include "engine/render/TextCache.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"

namespace eng {

/// A text label on a canvas, set in the default face (Chinese and Latin) inside the rectangle of its
/// RectTransform. Lines wrap at the rectangle's width (between words and between Chinese characters)
/// unless wrap is off; the block is placed in the rectangle by alignment, and its lines aligned the same
/// way. Text that does not fit runs over the rectangle's edge (best fit prevents that). The glyphs are
/// rasterised at the size they appear on screen and kept until the text or that size changes.
/// Operations for scene data: SetText(string), SetAlpha(float).
class Text : public Graphic {
    ENG_COMPONENT(Text)
    /// UTF-8 text; '\n' breaks lines.
    std::string text;
    /// Em size in canvas units; default 40.
    float fontSize = 40;
    /// Where the block sits in the rectangle, and how its lines align; default MiddleCenter.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Line distance as a multiple of the font's line height; default 1.
    float lineSpacing = 1;
    /// Break lines at the rectangle's width; default true.
    bool wrap = true;
    /// Shrink the text (never below bestFitMinSize, never above bestFitMaxSize) until it fits the
    /// rectangle; default false.
    bool bestFit = false;
    /// Best-fit limits, canvas units; defaults 10 and 40.
    float bestFitMinSize = 10;
    float bestFitMaxSize = 40;

    static void Reflect(TypeBuilder<Text>& b);

    void SetText(std::string value) { text = std::move(value); }
    /// The em size used for drawing, canvas units: fontSize, or the best fit at the current screen.
    float RenderedFontSize();
    /// Size of the text block at the rendered font size, canvas units (wrapped to the rectangle's width
    /// when wrap is on).
    Vec2 PreferredSize();
    /// Times the glyphs were rasterised (tests).
    int Renders() const { return m_cache.Renders(); }

    void Draw(RenderContext& context) override;

private:
    TextStyle StyleAt(float size, float pixelsPerUnit, float wrapWidth) const;
    float BestFit(float pixelsPerUnit, Vec2 rectSize);

    TextCache m_cache;
    float m_lastPpu = 0; // output pixels per unit at the last draw
    // Best fit is a search over sizes; it is redone only when its inputs change.
    std::string m_fitText;
    Vec2 m_fitRect;
    float m_fitPpu = 0, m_fitMin = 0, m_fitMax = 0, m_fitSpacing = 0;
    bool m_fitWrap = true;
    float m_fitSize = 0;
};

} // namespace eng

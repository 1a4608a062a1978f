#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

namespace eng {

/// Which point of the text block sits at the object's position.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

} // namespace eng

ENG_ENUM_NAMES(eng::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
               "LowerLeft", "LowerCenter", "LowerRight")

namespace eng {

/// Text in the world, drawn at its object's transform with the default face (Chinese and Latin).
/// The glyphs are rasterised at the size they appear on screen and kept until the text or that size
/// changes.
class TextMesh : public Renderer {
    ENG_COMPONENT(TextMesh)
    /// UTF-8 text; '\n' breaks lines.
    std::string text;
    /// Em size in reference pixels (100 per world unit): 50 makes letters half a unit tall; default 50.
    float fontSize = 50;
    /// Text colour, alpha included; default white.
    Color color = Color::White();
    /// Alignment of the lines within the block; default Center.
    TextAlignment alignment = TextAlignment::Center;
    /// Point of the block at the object's position; default MiddleCenter.
    TextAnchor anchor = TextAnchor::MiddleCenter;
    /// Wrap width in local units; 0 (default) breaks only at '\n'.
    float maxWidth = 0;
    /// Line distance as a multiple of the font's line height; default 1.
    float lineSpacing = 1;

    static void Reflect(TypeBuilder<TextMesh>& b);
    void Render(RenderContext& context) override;
    /// Times the text was rasterised (tests).
    int Renders() const { return m_cache.Renders(); }

private:
    TextCache m_cache;
    int m_lastPixelSize = 0;
};

} // namespace eng

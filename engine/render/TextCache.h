#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace eng {

class TextureCache;

/// How a block of text is set.
struct TextStyle {
    /// Em size in output pixels.
    int pixelSize = 32;
    /// Wrap width in pixels; 0 (default) breaks only at '\n'.
    float maxWidth = 0;
    TextAlignment alignment = TextAlignment::Left;
    /// Distance between lines as a multiple of the font's line height; default 1.
    float lineSpacing = 1;
    /// Font file; empty (default) is the default face with Chinese glyphs.
    std::filesystem::path fontFile;
    bool operator==(const TextStyle&) const = default;
};

/// One text block's texture, kept until its text, style or renderer changes. Glyphs are white, so
/// colour and fade are a tint at draw time and never re-render. Owned by the drawable that shows the
/// text (TextMesh, a UI label).
class TextCache {
public:
    /// The texture of text set in style; nullptr for empty text or when no font opens.
    const Texture* Get(TextureCache& textures, std::string_view text, const TextStyle& style);
    /// Size in pixels of the text block (as Get would render it), without rendering.
    static Vec2 Measure(std::string_view text, const TextStyle& style);
    /// Times this cache rendered (tests: a frame that changes nothing renders nothing).
    int Renders() const { return m_renders; }
    /// Forgets the texture.
    void Clear();

private:
    std::string m_text;
    TextStyle m_style;
    std::unique_ptr<Texture> m_texture;
    bool m_valid = false;
    int m_renders = 0;
};

} // namespace eng

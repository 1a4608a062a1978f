#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng {

/// Horizontal alignment of the lines of a text block.
enum class TextAlignment { Left, Center, Right };

} // namespace eng

ENG_ENUM_NAMES(eng::TextAlignment, "Left", "Center", "Right")

namespace eng {

/// A typeface at one pixel size (SDL_ttf). The default face covers Chinese and Latin; it is found
/// through fontconfig (the first installed font with CJK ideographs) with a fixed fallback path.
/// Sizes are the em size in output pixels. Fonts are shared: get them through Get or Open.
/// Main thread only.
class Font {
public:
    /// The default face at pixelSize (clamped to 4..512). Cached; nullptr (logged once) when no font
    /// can be opened.
    static std::shared_ptr<Font> Get(int pixelSize);
    /// Another face (a .ttf/.ttc/.otf file, face index 0) at pixelSize. Cached per file and size.
    static std::shared_ptr<Font> Open(const std::filesystem::path& file, int pixelSize);
    /// The default face's file: fontconfig's choice for Chinese, else a fixed path; empty when none.
    static const std::filesystem::path& DefaultFile();

    Font(TTF_Font* font, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The em size in pixels.
    int PixelSize() const { return m_pixelSize; }
    /// Distance between baselines of consecutive lines, pixels.
    int LineHeight() const;
    /// Height of one line's raster, pixels.
    int Height() const;
    /// Width of one line of UTF-8 text in pixels (no wrapping; '\n' is not special).
    int MeasureWidth(std::string_view line) const;
    /// The text broken into lines: at every '\n', and wherever a line would be wider than maxWidth
    /// pixels (between words, between Chinese characters, never before closing punctuation; a word
    /// too long alone is broken between letters). maxWidth <= 0 breaks only at '\n'.
    std::vector<std::string> Wrap(std::string_view text, float maxWidth) const;
    /// Size in pixels of the text block Wrap(text, maxWidth) makes.
    Vec2 Measure(std::string_view text, float maxWidth = 0, float lineSpacing = 1) const;
    /// Renders the block in white on transparent (tint it when drawing), lines aligned within the
    /// widest one. The caller frees the surface; nullptr for empty text.
    SDL_Surface* Render(std::string_view text, float maxWidth = 0, TextAlignment alignment = TextAlignment::Left,
                        float lineSpacing = 1) const;

private:
    TTF_Font* m_font;
    int m_pixelSize;
};

} // namespace eng

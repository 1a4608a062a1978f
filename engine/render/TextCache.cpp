/*
 * Keeps one rendered text block and renders again only when the text, the style or the texture's
 * validity changes. The font makes a surface, which the TextureCache turns into a texture owned
 * here, so a pointer from Get lasts until the next differing Get or Clear.
 */
#include "engine/render/TextCache.h"

#include <SDL2/SDL.h>

#include "engine/render/TextureCache.h"

namespace eng {
namespace {
std::shared_ptr<Font> FontFor(const TextStyle& style) {
    return style.fontFile.empty() ? Font::Get(style.pixelSize) : Font::Open(style.fontFile, style.pixelSize);
}
} // namespace

const Texture* TextCache::Get(TextureCache& textures, std::string_view text, const TextStyle& style) {
    if (m_valid && text == m_text && style == m_style && (!m_texture || m_texture->Valid())) return m_texture.get();
    // Set before the steps that can fail: a null result is remembered too, and the same request
    // does not try the font again until Clear.
    m_valid = true;
    m_text.assign(text);
    m_style = style;
    m_texture.reset();
    if (text.empty()) return nullptr;
    auto font = FontFor(style);
    if (!font) return nullptr;
    SDL_Surface* s = font->Render(text, style.maxWidth, style.alignment, style.lineSpacing);
    if (!s) return nullptr;
    m_texture = textures.Adopt(s);
    ++m_renders;
    return m_texture.get();
}

Vec2 TextCache::Measure(std::string_view text, const TextStyle& style) {
    auto font = FontFor(style);
    return font ? font->Measure(text, style.maxWidth, style.lineSpacing) : Vec2{};
}

void TextCache::Clear() {
    m_valid = false;
    m_texture.reset();
    m_text.clear();
}

} // namespace eng

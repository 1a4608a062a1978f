#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

/// A rectangle in texture pixels, origin at the bottom-left of the texture, y up.
struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const SpriteRect&) const = default;
    /// True when the rectangle has no area (meaning "the whole texture" in scene data).
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    static void Reflect(FieldList<SpriteRect>& l) {
        l.Field("x", &SpriteRect::x)
            .Field("y", &SpriteRect::y)
            .Field("width", &SpriteRect::width)
            .Field("height", &SpriteRect::height);
    }
};

/// The nine-slice border of a sprite in texture pixels: corners keep their size, edges and centre stretch.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    constexpr bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    static void Reflect(FieldList<SpriteBorder>& l) {
        l.Field("left", &SpriteBorder::left)
            .Field("bottom", &SpriteBorder::bottom)
            .Field("right", &SpriteBorder::right)
            .Field("top", &SpriteBorder::top);
    }
};

/// A picture to draw: an image file (SVG or PNG), the rectangle of it the sprite shows, how many of its
/// pixels make one world unit, its pivot and its nine-slice border. Immutable and shared; the textures
/// are made by the renderer at the size each sprite is drawn.
class Sprite {
public:
    /// Pixels of an image per world unit unless stated: 100, so a 200 px wide SVG is 2 units wide.
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    /// The sprite of a resource path without extension ("Sprites/shared/icon_star" reads
    /// assets/sprites/shared/icon_star.svg, else .png): the whole image, pivot at its centre. The
    /// leading "Sprites/" folder may be written in either case. Cached per path; nullptr (logged once)
    /// when missing.
    static std::shared_ptr<const Sprite> Load(std::string_view resourcePath);
    /// A sprite of an image file; rect empty means the whole image; pivot is normalised over the rect.
    static std::shared_ptr<const Sprite> FromFile(const std::filesystem::path& file, SpriteRect rect = {},
                                                  Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit,
                                                  SpriteBorder border = {});
    /// A sprite cut from another's image: same file and pixels per unit, another rectangle (texture
    /// pixels, origin bottom-left) and pivot. Progress bars shrink their rect this way.
    static std::shared_ptr<const Sprite> Cut(const Sprite& from, SpriteRect rect, Vec2 pivot = {0.5f, 0.5f},
                                             SpriteBorder border = {});
    /// Forgets every cached sprite (tests that change files).
    static void ClearCache();

    /// The resource path it was loaded by, or the file name.
    const std::string& Name() const { return m_name; }
    const std::filesystem::path& File() const { return m_file; }
    /// Natural size of the whole image in pixels.
    Vec2 TextureSize() const { return m_textureSize; }
    /// The part of the image shown (texture pixels, origin bottom-left).
    SpriteRect Rect() const { return m_rect; }
    /// Normalised pivot over the rect: (0, 0) bottom-left, (0.5, 0.5) centre (default).
    Vec2 Pivot() const { return m_pivot; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    SpriteBorder Border() const { return m_border; }
    /// Size of the rect in world units at scale 1.
    Vec2 WorldSize() const { return {m_rect.width / m_pixelsPerUnit, m_rect.height / m_pixelsPerUnit}; }
    /// A copy with other settings (pivot, rect, pixels per unit, border), sharing the image.
    std::shared_ptr<const Sprite> With(SpriteRect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border) const;

private:
    std::string m_name;
    std::filesystem::path m_file;
    Vec2 m_textureSize;
    SpriteRect m_rect;
    Vec2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = kDefaultPixelsPerUnit;
    SpriteBorder m_border;
};

} // namespace eng

#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

/// Draws a sprite at its object's transform (position, rotation, scale; negative scale mirrors).
/// Scene data names the sprite by resource path and may cut a rectangle from its image, move its
/// pivot and give a nine-slice border; code can also hand it a Sprite. A sprite that cannot be found
/// is logged once and draws nothing.
class SpriteRenderer : public Renderer {
    ENG_COMPONENT(SpriteRenderer)
    /// Resource path of the sprite ("Sprites/shared/icon_star"); empty draws nothing.
    std::string sprite;
    /// Tint multiplied with the picture, alpha included; default opaque white.
    Color color = Color::White();
    /// Mirror the picture about its pivot.
    bool flipX = false;
    bool flipY = false;
    /// Simple draws the sprite at its own size; Sliced and Tiled fill size.
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// Draw size in local units for Sliced and Tiled; default (1, 1).
    Vec2 size{1, 1};
    /// Rectangle of the image to show, texture pixels from its bottom-left; empty (default) is all of it.
    SpriteRect rect;
    /// Normalised pivot over the rect; default the centre.
    Vec2 pivot{0.5f, 0.5f};
    /// Image pixels per world unit; default 100.
    float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
    /// Nine-slice border in texture pixels (Sliced).
    SpriteBorder border;

    static void Reflect(TypeBuilder<SpriteRenderer>& b);

    /// The sprite drawn: loaded from `sprite` with rect, pivot, pixelsPerUnit and border applied, or
    /// the one given to SetSprite. Follows changes of those fields. nullptr when missing.
    std::shared_ptr<const Sprite> GetSprite();
    /// Draws this sprite from now on; its settings replace rect, pivot, pixelsPerUnit and border, and
    /// `sprite` becomes its name. nullptr clears.
    void SetSprite(std::shared_ptr<const Sprite> s);
    /// Size of the drawn picture in world units (the sprite's size for Simple, else size), times the
    /// lossy scale.
    Vec2 WorldSize();

    void Render(RenderContext& context) override;

private:
    std::shared_ptr<const Sprite> m_base;   // loaded from `sprite`, or given to SetSprite
    std::string m_basePath;                 // the `sprite` value m_base stands for
    std::shared_ptr<const Sprite> m_sprite; // m_base with this renderer's rect, pivot, ppu and border
    std::string m_resolvedPath;
    SpriteRect m_resolvedRect;
    Vec2 m_resolvedPivot;
    float m_resolvedPpu = 0;
    SpriteBorder m_resolvedBorder;
    bool m_resolved = false;
    RasterHint m_hint;
};

} // namespace eng

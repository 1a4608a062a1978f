#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

/// How an Image fills its rectangle.
enum class ImageType {
    Simple, ///< the sprite stretched over the rectangle (or fitted, with preserveAspect)
    Sliced, ///< nine-slice: corners keep their size (the sprite's border), edges and centre stretch
    Filled, ///< part of the sprite shown, by fillMethod, fillOrigin and fillAmount
};

/// Which part of a Filled image shows.
enum class FillMethod {
    Horizontal, ///< a strip from the left (fillOrigin 0) or the right (1)
    Vertical,   ///< a strip from the bottom (fillOrigin 0) or the top (1)
    Radial360,  ///< a sector about the centre, starting at the bottom (fillOrigin 0), right (1), top (2)
                ///< or left (3), turning clockwise unless fillClockwise is false
};

} // namespace eng

ENG_ENUM_NAMES(eng::ImageType, "Simple", "Sliced", "Filled")
ENG_ENUM_NAMES(eng::FillMethod, "Horizontal", "Vertical", "Radial360")

namespace eng {

/// A picture on a canvas. Scene data names the sprite by resource path ("Sprites/shared/star"); code
/// may hand it a Sprite. Without a sprite it draws its rectangle in its colour. A sprite that cannot be
/// found is logged once and draws nothing (the image is still hit-testable).
///
/// Sizes: one texture pixel of a sprite at 100 pixels per unit is one canvas unit, so SetNativeSize
/// makes an image as large on the reference screen as its file says. Operations for scene data:
/// SetFillAmount(float), SetAlpha(float).
class Image : public Graphic {
    ENG_COMPONENT(Image)
    /// Resource path of the sprite; empty draws a plain rectangle.
    std::string sprite;
    /// Simple, Sliced or Filled; default Simple. In scene data the field is "imageType" ("type" names the
    /// component there).
    ImageType type = ImageType::Simple;
    /// Keep the sprite's aspect ratio inside the rectangle (Simple and Filled), aligned by the pivot;
    /// default false.
    bool preserveAspect = false;
    /// Nine-slice border in texture pixels for Sliced; default none (which draws as Simple).
    SpriteBorder border;
    /// Filled: how; default Horizontal.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Filled: where the fill starts (see FillMethod); default 0.
    int fillOrigin = 0;
    /// Filled: the part shown, 0..1; default 1.
    float fillAmount = 1;
    /// Filled, Radial360: turn clockwise; default true.
    bool fillClockwise = true;

    static void Reflect(TypeBuilder<Image>& b);

    /// The sprite drawn: the override sprite when set, else the one loaded from `sprite` (with border),
    /// else the one handed to SetSprite. nullptr when none.
    std::shared_ptr<const Sprite> GetSprite();
    /// Draws s from now on; `sprite` becomes its name. nullptr clears.
    void SetSprite(std::shared_ptr<const Sprite> s);
    /// Loads and draws the sprite at a resource path.
    void SetSprite(const std::string& resourcePath) {
        sprite = resourcePath;
        m_given.reset();
    }
    /// A sprite shown instead of the normal one until cleared (buttons show their pressed picture with
    /// it); nullptr clears.
    void SetOverrideSprite(std::shared_ptr<const Sprite> s) { m_override = std::move(s); }
    /// Sets fillAmount, clamped to 0..1.
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    /// Sizes the rectangle to the sprite's own size (canvas units) and joins the anchors at anchorMin.
    void SetNativeSize();

    /// For Filled images: the parts of the rectangle shown, as triangles in normalised rectangle
    /// coordinates (0..1 each way, origin bottom-left), three points each.
    static std::vector<Vec2> FillTriangles(FillMethod method, int origin, float amount, bool clockwise);

    void Draw(RenderContext& context) override;

private:
    Rect DrawRect(const Rect& rect, const Sprite* s) const;

    std::shared_ptr<const Sprite> m_given; // from SetSprite(Sprite)
    std::shared_ptr<const Sprite> m_override;
    std::shared_ptr<const Sprite> m_loaded; // from `sprite` and `border`
    std::string m_loadedPath;
    SpriteBorder m_loadedBorder;
    bool m_loadTried = false;
    RasterHint m_hint;
};

} // namespace eng

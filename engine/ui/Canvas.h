#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Graphic;
class RenderContext;
class RenderSystem;

/// How a canvas turns its reference resolution into screen pixels.
enum class CanvasScaleMode {
    /// The whole reference resolution fits on the screen at the largest scale that allows it; the room
    /// left over goes to the sides on a wide screen and to the top and bottom on a tall one, where
    /// elements anchored to an edge follow that edge. The same scale as the others on a screen of the
    /// reference's shape.
    Expand,
    ScaleWithScreenSize, ///< scale so the reference resolution fills the screen (see matchWidthOrHeight)
    ConstantPixelSize,   ///< one canvas unit is scaleFactor screen pixels
};

} // namespace eng

ENG_ENUM_NAMES(eng::CanvasScaleMode, "Expand", "ScaleWithScreenSize", "ConstantPixelSize")

namespace eng {

/// The root of a UI tree, drawn over the world. Its rectangle covers the whole screen in canvas units
/// (pixels of the reference resolution); the scale factor maps them to screen pixels. Canvases draw in
/// increasing sortingOrder (ties in the order they were enabled), each after the world, and the topmost
/// canvas gets the pointer first. Within a canvas, objects draw in hierarchy order: children over
/// their parent, later siblings over earlier ones.
///
/// A canvas places its own object: it sets the Transform's world position to the screen centre, its
/// rotation to none and its local scale to the scale factor, so that world space below it is screen
/// pixels. Keep root canvases at the root of the scene (or under unscaled objects). A Canvas under
/// another Canvas is an ordinary part of the outer one (laid out by its RectTransform, drawn inline).
class Canvas : public Component {
    ENG_COMPONENT(Canvas)
    /// Reference resolution for landscape screens.
    static constexpr Vec2 kLandscapeReference{1920, 1080};
    /// Reference resolution for portrait screens (the basketball game).
    static constexpr Vec2 kPortraitReference{1080, 2340};

    /// The resolution the layout is designed for, pixels; default 1920 x 1080. May change at run time.
    Vec2 referenceResolution = kLandscapeReference;
    /// How the reference resolution maps to the screen; default Expand (nothing of the layout is ever
    /// cut off, whatever the phone's shape).
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    /// ScaleWithScreenSize: 0 matches the screen's width, 1 its height, values between blend the two
    /// (logarithmically); default 0.5.
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per canvas unit in ConstantPixelSize mode; default 1.
    float scaleFactor = 1;
    /// Draw and hit order among canvases: higher is on top; default 0.
    int sortingOrder = 0;

    static void Reflect(TypeBuilder<Canvas>& b);

    /// Switches the reference resolution (for example on turning the screen).
    void SetReferenceResolution(Vec2 resolution) { referenceResolution = resolution; }
    /// Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    /// The canvas rectangle's size in canvas units (the screen size divided by the scale factor).
    Vec2 Size() const;
    /// The canvas rectangle in the canvas object's local space (centred on it), canvas units.
    Rect LocalRect() const;
    /// True when no Canvas sits above this one.
    bool IsRootCanvas() const;
    /// The outermost canvas on or above this object (this one when it is a root).
    Canvas* RootCanvas();

    /// Lays out the whole tree below the canvas now (the event system and the drawing call it).
    void UpdateLayout();
    /// Internal (layout): puts the canvas object at the screen centre with the scale factor as its scale.
    void PlaceObject();
    /// Appends the enabled graphics on active objects below the canvas in draw order (bottom first),
    /// each with the screen rectangle its masks clip it to (unclipped: an infinite rectangle).
    struct GraphicEntry {
        Graphic* graphic;
        Rect clip;
    };
    void CollectGraphics(std::vector<GraphicEntry>& out);
    /// Draws the canvas (the render system's overlay pass calls it).
    void Draw(RenderContext& context);

    /// Internal (EventSystem): the order of enabling, the tie-break among equal sorting orders.
    uint64_t EnableSequence() const { return m_sequence; }
    /// Internal (EventSystem): keeps this canvas's overlay registered with the render system at the
    /// current sorting order.
    void SyncOverlay(RenderSystem* renderSystem);

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    void RemoveOverlay();

    uint64_t m_sequence = 0;
    RenderSystem* m_overlayHost = nullptr; // only compared with the world's render system, never used alone
    int m_overlayId = 0;
    int m_overlayOrder = 0;
};

} // namespace eng

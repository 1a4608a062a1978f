#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderContext.h"

namespace eng {

class Canvas;
class RectTransform;

/// Base of what a canvas draws (Image, Text). A graphic fills the rectangle of the RectTransform on
/// its object (without one it draws and catches nothing) and is drawn only while it is enabled on an
/// active object under a canvas. With
/// raycastTarget set it is hit-testable: the EventSystem finds it under a finger and sends that finger's
/// pointer events to its object (see EventSystem).
class Graphic : public Component {
    ENG_COMPONENT(Graphic)
    /// Colour multiplied with the picture, alpha included; default opaque white.
    Color color = Color::White();
    /// Hit-testable: it catches pointers (and hides what lies below from them); default true.
    bool raycastTarget = true;

    static void Reflect(TypeBuilder<Graphic>& b);

    /// Sets the alpha of color (0..1).
    void SetAlpha(float alpha) { color.a = alpha; }
    /// The RectTransform on the same object, or nullptr.
    RectTransform* GetRectTransform() const;
    /// The root canvas above this graphic, or nullptr.
    Canvas* GetCanvas() const;

    /// A state tint multiplied over color when drawing (buttons show pressed and disabled states with
    /// it, so that the colour itself stays free for fades); default white.
    Color StateTint() const { return m_stateTint; }
    void SetStateTint(Color tint) { m_stateTint = tint; }
    /// color times the state tint: what is drawn.
    Color DrawColor() const { return color * m_stateTint; }

    /// True when the screen point lies inside the graphic's rectangle (rotation and scale included).
    virtual bool ContainsScreenPoint(Vec2 screenPoint);
    /// Draws the graphic for the current frame; its layout is up to date. Called by the canvas only.
    virtual void Draw(RenderContext& context) = 0;

    /// The map from an object's local space under a canvas (its local-to-world matrix, world space being
    /// screen pixels) to output pixels.
    static PixelTransform ScreenToOutput(const RenderContext& context, const Affine& localToWorld);

private:
    Color m_stateTint = Color::White();
};

} // namespace eng

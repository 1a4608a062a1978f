#pragma once
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Graphic.h"

/// Draws a skeletal figure inside a canvas, in the canvas's own draw order, so that a screen of images
/// and texts can hold animated figures between its pictures. The armature (on this object or a child,
/// usually one scaled by 100 so that one armature unit is one canvas pixel) keeps animating as usual;
/// its slot sprites are taken off the world pass and drawn here instead, tinted by this graphic's
/// colour. Needs a RectTransform on its object, like every graphic; it catches no pointer unless
/// raycastTarget is set.
class ArmatureImage : public eng::Graphic {
    ENG_COMPONENT(ArmatureImage)
    /// The figure drawn; absent: the first Armature on this object or below it.
    eng::Ref<eng::Armature> armature;

    static void Reflect(eng::TypeBuilder<ArmatureImage>& b);
    ArmatureImage() { raycastTarget = false; }

    /// The figure drawn now, or nullptr.
    eng::Armature* Figure() const;
    void Update() override;
    void Draw(eng::RenderContext& context) override;

private:
    /// Keeps the slots' own renderers out of the world pass.
    void HideWorldRenderers(eng::Armature& figure);
    std::vector<eng::RasterHint> m_hints;
};

/*
 * Moves an armature's slot sprites from the world pass into the canvas. Update and Draw both look
 * the figure up afresh and switch off its slot renderers; Draw then reads sprite, size and colour
 * from those disabled renderers and draws them in slot order.
 */
#include "game/shell/ArmatureImage.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

ENG_REGISTER_DERIVED(ArmatureImage, eng::Graphic);

void ArmatureImage::Reflect(eng::TypeBuilder<ArmatureImage>& b) { b.Field("armature", &ArmatureImage::armature); }

eng::Armature* ArmatureImage::Figure() const {
    if (armature) return armature.Get();
    return GetObject().GetComponentInChildren<eng::Armature>(true);
}

void ArmatureImage::HideWorldRenderers(eng::Armature& figure) {
    for (const std::string& slot : figure.SlotNames())
        if (eng::Object* o = figure.SlotObject(slot))
            if (auto* sr = o->GetComponent<eng::SpriteRenderer>(); sr && sr->Enabled()) sr->SetEnabled(false);
}

void ArmatureImage::Update() {
    if (eng::Armature* figure = Figure()) HideWorldRenderers(*figure);
}

void ArmatureImage::Draw(eng::RenderContext& context) {
    eng::Armature* figure = Figure();
    if (!figure || !figure->GetObject().ActiveInHierarchy()) return;
    // Done before the alpha test, so a fully transparent graphic does not leave its figure showing
    // in the world.
    HideWorldRenderers(*figure);
    const eng::Color tint = DrawColor();
    if (tint.a <= 0) return;
    const std::vector<std::string> slots = figure->SlotNames();
    // One hint per slot index, sized before the loop because each draw receives a pointer into the
    // vector; it never shrinks.
    if (m_hints.size() < slots.size()) m_hints.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        eng::Object* o = figure->SlotObject(slots[i]);
        auto* sr = o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
        // The renderer's enabled state is no guide here, since it was switched off above; the slot
        // object's active state decides.
        if (!sr || !o->ActiveInHierarchy()) continue;
        auto sprite = sr->GetSprite();
        const eng::Color c = sr->color * tint;
        if (!sprite || c.a <= 0) continue;
        const eng::PixelTransform t = ScreenToOutput(context, o->GetTransform().LocalToWorld());
        context.DrawSprite(*sprite, t, sr->size, sr->drawMode, c, sr->flipX, sr->flipY, &m_hints[i]);
    }
}

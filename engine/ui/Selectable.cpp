/*
 * Tracks which fingers hold a control and turns that into a tint, a sprite, a shift of the
 * children and a scale pulse. Pointer events edit two finger sets and call Refresh, which derives
 * the look from them and from the interactable flag. The pulse runs apart from this: a press
 * starts it and Update carries it to its end. Disabling undoes the look and the pulse, and
 * enabling applies the current state again.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

ENG_REGISTER(Selectable);

void Selectable::Reflect(TypeBuilder<Selectable>& b) {
    b.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("pressedSprite", &Selectable::pressedSprite)
        .Field("pressScale", &Selectable::pressScale)
        .Field("pressPulseSeconds", &Selectable::pressPulseSeconds)
        .Field("pressedContentOffset", &Selectable::pressedContentOffset)
        .Op("SetInteractable", &Selectable::SetInteractable);
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetObject().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    if (!value) {
        // Forgets held fingers, so one still down does not show as pressed when the control
        // becomes interactable again.
        m_down.clear();
        m_inside.clear();
    }
    if (IsActiveAndEnabled()) Refresh();
}

uint32_t Selectable::HandledPointerEvents() const { return kPointerDown | kPointerUp | kPointerEnter | kPointerExit; }

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    m_down.insert(e.pointerId);
    m_inside.insert(e.pointerId);
    StartPulse();
    Refresh();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    m_down.erase(e.pointerId);
    m_inside.erase(e.pointerId);
    Refresh();
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
    // A finger that went down elsewhere and slides onto the control does not press it.
    if (m_down.count(e.pointerId)) m_inside.insert(e.pointerId);
    Refresh();
}

void Selectable::OnPointerExit(const PointerEventData& e) {
    m_inside.erase(e.pointerId);
    Refresh();
}

void Selectable::Update() {
    // Catches code that writes the interactable field without calling SetInteractable.
    if (interactable != m_lastInteractable) Refresh();
    if (m_pulseTime < 0) return;
    m_pulseTime += GetWorld().Time().unscaledDeltaTime;
    const float k = pressPulseSeconds > 0 ? Clamp01(m_pulseTime / pressPulseSeconds) : 1.0f;
    if (k >= 1) {
        EndPulse();
        return;
    }
    // Fast at first, then slowing: halfway through, k = 0.5 gives 0.75, so a pressScale of 0.9 is
    // already back to 0.975.
    const float eased = 1 - (1 - k) * (1 - k); // out-quad back to the rest size
    const float f = Lerp(pressScale, 1.0f, eased);
    GetTransform().SetLocalScale({m_restScale.x * f, m_restScale.y * f, m_restScale.z});
}

void Selectable::StartPulse() {
    if (pressScale == 1) return;
    // Taken only when no pulse runs; a second press in mid-pulse would otherwise record the
    // shrunken scale as the rest size.
    if (m_pulseTime < 0) m_restScale = GetTransform().LocalScale();
    m_pulseTime = 0;
    GetTransform().SetLocalScale({m_restScale.x * pressScale, m_restScale.y * pressScale, m_restScale.z});
}

void Selectable::EndPulse() {
    // Without a running pulse the stored rest scale may be outdated and must not be written.
    if (m_pulseTime < 0) return;
    m_pulseTime = -1;
    GetTransform().SetLocalScale(m_restScale);
}

void Selectable::Refresh() {
    m_lastInteractable = interactable;
    const bool usable = IsInteractable();
    const bool pressed = usable && !m_inside.empty();
    if (Graphic* g = TargetGraphic()) g->SetStateTint(!usable ? disabledColor : pressed ? pressedColor : normalColor);
    SetPressedLook(pressed);
}

void Selectable::SetPressedLook(bool pressed) {
    // Refresh runs on many events without a change of state; this return keeps the children from
    // being shifted again each time.
    if (pressed == m_looksPressed) return;
    m_looksPressed = pressed;
    if (auto* image = dynamic_cast<Image*>(TargetGraphic())) {
        if (!pressedSprite.empty() && pressed) {
            // Loads again only when the path has changed since the last press.
            if (!m_pressedSprite || m_pressedSpritePath != pressedSprite) {
                m_pressedSprite = Sprite::Load(pressedSprite);
                m_pressedSpritePath = pressedSprite;
            }
            image->SetOverrideSprite(m_pressedSprite);
        } else if (!pressed) {
            image->SetOverrideSprite(nullptr);
        }
    }
    if (pressedContentOffset.x != 0 || pressedContentOffset.y != 0) {
        // Added to each child's current position, not set: with an offset of (0, -4) a child at y
        // 10 goes to 6 and returns to 10 on release.
        const Vec2 d = pressed ? pressedContentOffset : -pressedContentOffset;
        for (const auto& child : GetObject().Children()) {
            Transform& t = child->GetTransform();
            const Vec3 p = t.LocalPosition();
            t.SetLocalPosition({p.x + d.x, p.y + d.y, p.z});
        }
    }
}

void Selectable::EngineEnable() { Refresh(); }

void Selectable::EngineDisable() {
    m_down.clear();
    m_inside.clear();
    // Called directly because Refresh would apply one of the state tints, while a disabled
    // component leaves its graphic with the neutral white.
    SetPressedLook(false);
    EndPulse();
    if (Graphic* g = TargetGraphic()) g->SetStateTint(Color::White());
}

} // namespace eng

#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

class Graphic;
class Sprite;

/// Base of the pressable UI controls (Button, Toggle): the interactable flag and the pressed look.
/// Every press answers at once, in the frame the finger goes down: the object shrinks to pressScale
/// and springs back over pressPulseSeconds (a pulse that runs to its end whatever the finger does), and
/// while the finger is held over the control its target graphic is tinted pressedColor, shows
/// pressedSprite (when set and the graphic is an Image) and its children move by pressedContentOffset
/// (the icon sinking with a round button's face). Sliding off shows it normal again, sliding back
/// pressed. A control that is not interactable is tinted disabledColor and ignores the pointer. The
/// pulse runs on unscaled time.
class Selectable : public Component, public PointerHandler {
    ENG_COMPONENT(Selectable)
    /// Reacts to the pointer; default true.
    bool interactable = true;
    /// The graphic that shows the state; default (absent) the Graphic on the same object.
    Ref<Graphic> targetGraphic;
    /// State tints multiplied over the graphic's colour.
    Color normalColor = Color::White();
    Color pressedColor{0.86f, 0.86f, 0.86f, 1};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.6f};
    /// Resource path of a sprite shown while pressed; empty for none.
    std::string pressedSprite;
    /// Scale the object pulses down to on every press (1 for no pulse); default 0.9.
    float pressScale = 0.9f;
    /// Seconds the pulse takes to spring back; default 0.15.
    float pressPulseSeconds = 0.15f;
    /// Movement of the children while pressed, canvas units; default (0, 0).
    Vec2 pressedContentOffset{0, 0};

    static void Reflect(TypeBuilder<Selectable>& b);

    /// True while it looks pressed.
    bool IsPressed() const { return m_looksPressed; }
    /// Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    void SetInteractable(bool value);
    /// The graphic that shows the state (targetGraphic, else the Graphic on the object), or nullptr.
    Graphic* TargetGraphic() const;

    uint32_t HandledPointerEvents() const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void Update() override;

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    /// Shows the current state on the graphic and the object.
    void Refresh();

private:
    void SetPressedLook(bool pressed);
    void StartPulse();
    void EndPulse();

    std::set<int> m_down;   // fingers that went down on it and are still held
    std::set<int> m_inside; // of those, the ones over it
    bool m_looksPressed = false;
    Vec3 m_restScale{1, 1, 1};
    float m_pulseTime = -1; // seconds into the pulse; < 0 when none runs
    std::shared_ptr<const Sprite> m_pressedSprite;
    std::string m_pressedSpritePath;
    bool m_lastInteractable = true;
};

} // namespace eng

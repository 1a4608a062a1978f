#pragma once
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Graphic;
class ToggleGroup;

/// An on/off switch. A click flips isOn (in a group that does not allow switching off, a click on the
/// toggle that is on does nothing); the graphic (a check mark) is shown while on. Every change runs
/// onValueChanged's listeners with the new value, then the scene data's onValueChangedBindings (those
/// without a fixed argument get the new value).
class Toggle : public Selectable {
    ENG_COMPONENT(Toggle)
    /// The state; default false.
    bool isOn = false;
    /// Shown (enabled) while on; may be absent.
    Ref<Graphic> graphic;
    /// The group this toggle belongs to: at most one toggle of a group is on.
    Ref<ToggleGroup> group;
    /// Calls made by scene data on every change, after the C++ listeners.
    std::vector<UiBinding> onValueChangedBindings;
    /// C++ listeners, run on every change with the new value.
    UiEvent<bool> onValueChanged;

    static void Reflect(TypeBuilder<Toggle>& b);

    /// Sets the state; when it changes and notify is true the listeners and bindings run. Turning a
    /// grouped toggle on turns the others of its group off (each notifying its own listeners).
    void SetIsOn(bool value, bool notify = true);
    /// Moves the toggle to another group (nullptr for none).
    void SetGroup(ToggleGroup* newGroup);

    uint32_t HandledPointerEvents() const override;
    void OnPointerClick(const PointerEventData& e) override;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    void ShowGraphic();
    Ref<ToggleGroup> m_registeredGroup; // the group it has joined (enabled toggles only)
};

} // namespace eng

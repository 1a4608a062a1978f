/*
 * Flips a switch's state, keeps its graphic in step and reports each change: first to the group,
 * then to the C++ listeners, then to the scene bindings. A click ends in SetIsOn, which writes
 * isOn before telling anyone, so handlers read the new value. The group is reached through
 * m_registeredGroup, set while the toggle is joined, not through the public group field.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

ENG_REGISTER_DERIVED(Toggle, Selectable);

void Toggle::Reflect(TypeBuilder<Toggle>& b) {
    b.Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChangedBindings", &Toggle::onValueChangedBindings);
}

uint32_t Toggle::HandledPointerEvents() const { return Selectable::HandledPointerEvents() | kPointerClick; }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    ToggleGroup* g = m_registeredGroup.Get();
    if (isOn && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) {
        // Even without a change the graphic is brought back in line with isOn, which is a public
        // field.
        ShowGraphic();
        return;
    }
    isOn = value;
    ShowGraphic();
    // Handlers run from here on may destroy this toggle, so self is checked before members are
    // used again.
    Ref<Toggle> self(this);
    if (value)
        if (ToggleGroup* g = m_registeredGroup.Get()) g->NotifyToggleOn(*this, notify);
    if (!notify || !self) return;
    onValueChanged.Invoke(value);
    if (!self) return;
    // The list and the path are copied first, so the loop touches no member if a binding destroys
    // the toggle.
    const std::vector<UiBinding> bindings = onValueChangedBindings;
    const std::string source = "toggle " + GetObject().Path();
    for (const UiBinding& binding : bindings) binding.Invoke(source, Value(value));
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    group = Ref<ToggleGroup>(newGroup);
    // While disabled only the field changes; EngineEnable does the joining later.
    if (!IsActiveAndEnabled()) return;
    if (ToggleGroup* old = m_registeredGroup.Get(); old && old != newGroup) old->Unregister(*this);
    m_registeredGroup = Ref<ToggleGroup>(newGroup);
    if (newGroup) {
        newGroup->Register(*this);
        if (isOn) newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::EngineEnable() {
    Selectable::EngineEnable();
    if (ToggleGroup* g = group.Get()) {
        m_registeredGroup = Ref<ToggleGroup>(g);
        g->Register(*this);
    }
    ShowGraphic();
}

void Toggle::EngineDisable() {
    if (ToggleGroup* g = m_registeredGroup.Get()) g->Unregister(*this);
    m_registeredGroup.Reset();
    Selectable::EngineDisable();
}

} // namespace eng

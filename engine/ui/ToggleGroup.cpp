/*
 * Holds references to the joined toggles and turns off the ones that may not stay on. Toggles
 * register when enabled, unregister when disabled, and call NotifyToggleOn when one turns on. The
 * others are then switched off through SetIsOn(false), which does not itself notify the group, so
 * the exchange ends there.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace eng {

ENG_REGISTER(ToggleGroup);

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& b) { b.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : m_toggles)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->isOn) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : Toggles()) t->SetIsOn(false, notify);
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Listeners run by SetIsOn may destroy toggles or change m_toggles, so the loop walks its own
    // references and tests each one again.
    std::vector<Ref<Toggle>> others;
    for (Toggle* t : Toggles())
        if (t != &on) others.emplace_back(t);
    for (const auto& r : others)
        if (Toggle* t = r.Get(); t && t->isOn) t->SetIsOn(false, notify);
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> all = Toggles();
    if (all.empty()) return;
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.empty()) {
        if (!allowSwitchOff) all.front()->SetIsOn(true);
        return;
    }
    // The list is not empty here, so begin() + 1 is valid: with A, B and C on, B and C are turned
    // off.
    std::vector<Ref<Toggle>> extra(on.begin() + 1, on.end());
    for (const auto& r : extra)
        if (Toggle* t = r.Get()) t->SetIsOn(false);
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::Register(Toggle& t) {
    for (const auto& r : m_toggles)
        if (r.Get() == &t) return;
    // Joining also sweeps out references to destroyed toggles, and the order of the rest is kept.
    std::erase_if(m_toggles, [](const Ref<Toggle>& r) { return !r; });
    m_toggles.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    std::erase_if(m_toggles, [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

} // namespace eng

#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

class Toggle;

/// Makes its toggles exclusive: turning one on turns the others off. Unless allowSwitchOff is set, one
/// of them stays on: a click on the toggle that is on does nothing, and when the group starts with
/// none on, its first toggle is turned on (with several on, the first stays on).
class ToggleGroup : public Component {
    ENG_COMPONENT(ToggleGroup)
    /// Allow every toggle of the group to be off; default false.
    bool allowSwitchOff = false;

    static void Reflect(TypeBuilder<ToggleGroup>& b);

    /// True when some enabled toggle of the group is on.
    bool AnyTogglesOn() const;
    /// The enabled toggles of the group that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    /// The enabled toggles of the group in the order they joined.
    std::vector<Toggle*> Toggles() const;
    /// Turns every toggle off (allowed even when allowSwitchOff is false, as a reset from code).
    void SetAllTogglesOff(bool notify = true);
    /// Turns the toggles other than on off; called by a toggle that was turned on.
    void NotifyToggleOn(Toggle& on, bool notify = true);
    /// Applies the rule above (one on unless allowSwitchOff).
    void EnsureValidState();

    void Start() override;

    /// Internal (Toggle): joining and leaving. Toggles leave when they are disabled.
    void Register(Toggle& t);
    void Unregister(Toggle& t);

private:
    std::vector<Ref<Toggle>> m_toggles; // enabled members, in the order they joined
};

} // namespace eng

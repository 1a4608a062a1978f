/*
 * Turns a click into calls: the pointer event and code both go through Press, which runs the C++
 * listeners first and the scene bindings second.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

ENG_REGISTER_DERIVED(Button, Selectable);

void Button::Reflect(TypeBuilder<Button>& b) { b.Field("onClickBindings", &Button::onClickBindings).Op("Press", &Button::Press); }

// Keeps the base class's bits and adds the click bit, so the event system's upward search for a
// click receiver stops at this object.
uint32_t Button::HandledPointerEvents() const { return Selectable::HandledPointerEvents() | kPointerClick; }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    Ref<Object> self(&GetObject());
    if (!m_warnedTwice && onClick.ListenerCount() > 0 && !onClickBindings.empty()) {
        m_warnedTwice = true;
        Log::Warning("button " + GetObject().Path() + " is wired in code and in the scene");
    }
    onClick.Invoke();
    // A listener may have switched the button off or removed it; bindings still belong to this click.
    const std::vector<UiBinding> bindings = onClickBindings;
    const std::string source = self ? "button " + self->Path() : std::string("button");
    for (const UiBinding& binding : bindings) binding.Invoke(source);
}

} // namespace eng

#pragma once
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/UiEvent.h"

namespace eng {

/// A pressable button. A click (a finger down and up on it within the drag threshold) of an
/// interactable button runs onClick's listeners, then the scene data's onClickBindings, in order. Put it
/// on the object of its Image, or on a parent of the graphics that make it up: clicks on them bubble up
/// to it. Operations for scene data: Press(), SetInteractable(bool).
///
/// A button is wired one way: by a component that adds its handler to onClick in code, or by scene data
/// that names an operation in onClickBindings, never both. A click on a button wired both ways logs a
/// warning once ("button PATH is wired in code and in the scene"), since the two usually mean one handler
/// runs twice.
class Button : public Selectable {
    ENG_COMPONENT(Button)
    /// Calls made by scene data on every click, after the C++ listeners.
    std::vector<UiBinding> onClickBindings;
    /// C++ listeners, run on every click.
    UiEvent<> onClick;

    static void Reflect(TypeBuilder<Button>& b);

    /// Clicks the button from code (as a tap would, if it is interactable).
    void Press();

    uint32_t HandledPointerEvents() const override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    bool m_warnedTwice = false;
};

} // namespace eng

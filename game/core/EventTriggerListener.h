#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandler.h"

/// Per-object pointer callbacks in one line: `EventTriggerListener::Get(obj)->onClick = handler;`.
/// Each callback gets the listener's own object; an unset one is skipped.
class EventTriggerListener : public eng::Component, public eng::PointerHandler {
    ENG_COMPONENT(EventTriggerListener)
    using VoidDelegate = std::function<void(eng::Object*)>;
    VoidDelegate onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect;

    /// The listener on go, added when it has none.
    static EventTriggerListener* Get(eng::Object* go);

    uint32_t HandledPointerEvents() const override {
        return eng::kPointerClick | eng::kPointerDown | eng::kPointerEnter | eng::kPointerExit | eng::kPointerUp;
    }
    void OnPointerClick(const eng::PointerEventData&) override { Fire(onClick); }
    void OnPointerDown(const eng::PointerEventData&) override { Fire(onDown); }
    void OnPointerEnter(const eng::PointerEventData&) override { Fire(onEnter); }
    void OnPointerExit(const eng::PointerEventData&) override { Fire(onExit); }
    void OnPointerUp(const eng::PointerEventData&) override { Fire(onUp); }

private:
    void Fire(const VoidDelegate& d) {
        if (d) d(&GetObject());
    }
};

#pragma once
#include <cstdint>

namespace eng {

struct PointerEventData;

/// The kinds of UI pointer event, as bits of a mask.
enum PointerEventKind : uint32_t {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kPointerEnter = 1u << 3,
    kPointerExit = 1u << 4,
    kBeginDrag = 1u << 5,
    kDrag = 1u << 6,
    kEndDrag = 1u << 7,
    kAllPointerEvents = 0xFFu,
};

/// Declares which UI pointer events a component handles, so that the EventSystem can bubble an event
/// from the graphic under the finger up the parents to the first object that handles it (a Button on
/// the parent of a hit Image gets the click; a drag over a list item without a drag handler reaches the
/// enclosing ScrollRect). Derive a component from Component and PointerHandler, override the matching
/// Component::OnPointer... virtuals and return their bits here:
///
///     class Knob : public Component, public PointerHandler {
///         ENG_COMPONENT(Knob)
///         uint32_t HandledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
///         void OnDrag(const PointerEventData& e) override;
///     };
///
/// A component that overrides the virtuals without declaring them still gets the events of the graphic
/// on its own object, as long as no parent declares a handler for that kind.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The PointerEventKind bits this component handles.
    virtual uint32_t HandledPointerEvents() const = 0;
    /// Called when a finger goes down on a graphic whose drags would reach this handler (it declares
    /// kDrag), before any drag has begun: a scroll list stops coasting under a resting finger.
    virtual void OnInitializePotentialDrag(const PointerEventData& /*e*/) {}
};

} // namespace eng

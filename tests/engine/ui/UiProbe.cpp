/*
 * Records pointer events and builds small UI trees for the tests. Probes write "<label>.<event>"
 * to one list for the whole process, and Of picks out one label's part. The builders stack up:
 * MakeImage puts an Image on the rectangle from MakeRect, which hangs under any object, such as
 * the root from MakeCanvas.
 */
#include "UiProbe.h"

namespace eng::test {

ENG_REGISTER(PointerProbe);
ENG_REGISTER(BindingTarget);

// The list outlives each test's world, so a test that compares events has to clear it first.
std::vector<std::string>& PointerProbe::Events() {
    static std::vector<std::string> events;
    return events;
}

void PointerProbe::Reflect(TypeBuilder<PointerProbe>& b) { b.Field("label", &PointerProbe::label); }

// The dot is part of the prefix, so "box" takes "box.mouseDown" as "mouseDown" but leaves
// "box2.mouseDown" alone. An unknown label gives an empty list.
std::vector<std::string> PointerProbe::Of(const std::string& label) {
    std::vector<std::string> out;
    const std::string prefix = label + ".";
    for (const auto& e : Events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

void BindingTarget::Reflect(TypeBuilder<BindingTarget>& b) {
    b.Op("Ping", &BindingTarget::Ping)
        .Op("Say", &BindingTarget::Say)
        .Op("Count", &BindingTarget::Count)
        .Op("Scale", &BindingTarget::Scale)
        .Op("Flag", &BindingTarget::Flag);
}

Canvas& MakeCanvas(World& world, const std::string& name, int sortingOrder, CanvasScaleMode mode) {
    Object& o = world.CreateObject(name);
    o.AddComponent<RectTransform>();
    auto* c = o.AddComponent<Canvas>();
    c->scaleMode = mode;
    c->sortingOrder = sortingOrder;
    return *c;
}

RectTransform& MakeRect(Object& parent, const std::string& name, Vec2 position, Vec2 size, Vec2 anchorMin, Vec2 anchorMax,
                        Vec2 pivot) {
    // Created in the parent's own world, so callers need not pass one.
    Object& o = parent.GetWorld().CreateObject(name, &parent);
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    return *rt;
}

Image& MakeImage(Object& parent, const std::string& name, Vec2 position, Vec2 size, bool raycastTarget) {
    RectTransform& rt = MakeRect(parent, name, position, size);
    auto* image = rt.GetObject().AddComponent<Image>();
    image->raycastTarget = raycastTarget;
    return *image;
}

} // namespace eng::test

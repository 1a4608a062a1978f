#pragma once
// Test helpers: a component that records the pointer events it gets, a component with operations for
// bindings, and builders for small UI trees.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace eng::test {

/// Installs an off-screen render system in world: drawing only the frames asked for (DrawFrame), or
/// every frame as a window draws it.
inline RenderSystem& InstallRender(World& world, bool drawEveryFrame) {
    RenderConfig rc;
    rc.drawEveryFrame = drawEveryFrame;
    return world.InstallSys(std::make_unique<RenderSystem>(rc));
}

/// Appends "<label>.<event>" to a shared list for every UI and world pointer event it gets.
class PointerProbe : public Component, public PointerHandler {
    ENG_COMPONENT(PointerProbe)
    std::string label = "p";
    /// The kinds it declares; default all.
    uint32_t handles = kAllPointerEvents;

    static std::vector<std::string>& Events();
    static void Reflect(TypeBuilder<PointerProbe>& b);
    /// The recorded events of one label, in order, without the label.
    static std::vector<std::string> Of(const std::string& label);

    uint32_t HandledPointerEvents() const override { return handles; }
    void OnPointerDown(const PointerEventData&) override { Record("down"); }
    void OnPointerUp(const PointerEventData&) override { Record("up"); }
    void OnPointerClick(const PointerEventData&) override { Record("click"); }
    void OnPointerEnter(const PointerEventData&) override { Record("enter"); }
    void OnPointerExit(const PointerEventData&) override { Record("exit"); }
    void OnBeginDrag(const PointerEventData&) override { Record("beginDrag"); }
    void OnDrag(const PointerEventData&) override { Record("drag"); }
    void OnEndDrag(const PointerEventData&) override { Record("endDrag"); }
    void OnMouseDown() override { Record("mouseDown"); }
    void OnMouseDrag() override { Record("mouseDrag"); }
    void OnMouseUp() override { Record("mouseUp"); }
    void OnMouseEnter() override { Record("mouseEnter"); }
    void OnMouseExit() override { Record("mouseExit"); }

private:
    void Record(const std::string& what) { Events().push_back(label + "." + what); }
};

/// Operations for scene bindings; remembers the last call.
class BindingTarget : public Component {
    ENG_COMPONENT(BindingTarget)
    std::vector<std::string> calls;

    static void Reflect(TypeBuilder<BindingTarget>& b);
    void Ping() { calls.push_back("Ping()"); }
    void Say(std::string s) { calls.push_back("Say(" + s + ")"); }
    void Count(int n) { calls.push_back("Count(" + std::to_string(n) + ")"); }
    void Scale(float f) { calls.push_back("Scale(" + std::to_string(f).substr(0, 4) + ")"); }
    void Flag(bool b) { calls.push_back(std::string("Flag(") + (b ? "true" : "false") + ")"); }
};

/// A root canvas; ConstantPixelSize with scale 1 makes canvas units screen pixels.
Canvas& MakeCanvas(World& world, const std::string& name, int sortingOrder = 0,
                   CanvasScaleMode mode = CanvasScaleMode::ConstantPixelSize);
/// A child rectangle (pivot and anchors at the centre unless given).
RectTransform& MakeRect(Object& parent, const std::string& name, Vec2 position, Vec2 size, Vec2 anchorMin = {0.5f, 0.5f},
                        Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f});
/// A child rectangle with a plain Image.
Image& MakeImage(Object& parent, const std::string& name, Vec2 position, Vec2 size, bool raycastTarget = true);

} // namespace eng::test

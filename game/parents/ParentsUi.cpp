/*
 * Builds the shared interface pieces out of engine objects. Overlay makes the root with its
 * dimmer, and the other pieces are placed through Child, about their parent's centre. RoundButton
 * and SetFace both take their sprite paths from FacePath, so a button's normal and pressed
 * pictures stay in one colour.
 */
#include "game/parents/ParentsUi.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/localization/LanguageLocalization.h"

namespace {
const eng::Vec2 kCentre{0.5f, 0.5f};

std::string FacePath(std::string_view face, bool pressed) {
    return "Sprites/shared/button_round_" + std::string(face) + (pressed ? "_pressed" : "");
}
} // namespace

eng::Object& ParentsUi::Overlay(eng::World& world, const std::string& name, int sortingOrder, float dim) {
    eng::Object& root = world.CreateObject(name);
    root.AddComponent<eng::RectTransform>();
    auto* canvas = root.AddComponent<eng::Canvas>();
    canvas->sortingOrder = sortingOrder;
    // The orientation is read once, while the overlay is built; this code does not revisit it if
    // the screen turns later.
    canvas->referenceResolution = eng::Screen::IsPortrait() ? eng::Canvas::kPortraitReference : eng::Canvas::kLandscapeReference;
    eng::Object& dimmer = world.CreateObject("Dimmer", &root);
    // Placed with no size first, then its anchors are opened to the parent's corners, so it spans
    // the canvas at either reference resolution.
    eng::UiBuild::Place(dimmer, kCentre, kCentre, {0, 0}, {0, 0}).SetAnchors({0, 0}, {1, 1});
    auto* image = dimmer.AddComponent<eng::Image>();
    image->color = eng::Color{kInk.r, kInk.g, kInk.b, dim};
    return root;
}

eng::Object& ParentsUi::Child(eng::Object& parent, const std::string& name, eng::Vec2 position, eng::Vec2 size) {
    eng::Object& o = parent.GetWorld().CreateObject(name, &parent);
    eng::UiBuild::Place(o, kCentre, kCentre, position, size);
    return o;
}

eng::Button& ParentsUi::RoundButton(eng::Object& parent, const std::string& name, eng::Vec2 position, float size,
                                    std::string_view face, std::string_view icon) {
    eng::Object& o = Child(parent, name, position, {size, size});
    o.AddComponent<eng::Image>()->sprite = FacePath(face, false);
    auto* button = o.AddComponent<eng::Button>();
    button->pressedSprite = FacePath(face, true);
    button->pressedColor = eng::Color::White();
    button->pressedContentOffset = {0, -8};
    if (!icon.empty()) {
        // The icon is lifted 8 units, the same distance as the pressed offset, and takes 55
        // percent of the button: a size of 200 gives a picture 110 wide.
        eng::Object& picture = Child(o, "Icon", {0, 8}, {size * 0.55f, size * 0.55f});
        eng::UiBuild::Picture(picture, icon);
    }
    return *button;
}

// Both sprites change together; with only the first, a press would bring back the old colour. A
// button without an image still gets its new pressed sprite.
void ParentsUi::SetFace(eng::Button& button, std::string_view face) {
    if (auto* image = button.GetObject().GetComponent<eng::Image>()) image->SetSprite(FacePath(face, false));
    button.pressedSprite = FacePath(face, true);
}

eng::Text& ParentsUi::Label(eng::Object& parent, const std::string& name, eng::Vec2 position, eng::Vec2 size,
                            const std::string& text, float fontSize) {
    eng::Object& o = Child(parent, name, position, size);
    return eng::UiBuild::Label(o, text, fontSize, kInk);
}

std::string ParentsUi::Words(const std::string& key) {
    if (auto words = LanguageLocalization::GetLanguage(key)) return *words;
    eng::Log::Warning("no words for " + key);
    return key;
}

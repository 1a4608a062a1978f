#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class Button;
class Object;
class Text;
class World;
} // namespace eng

/// The pieces the grown-ups' corner and the break screens are built from in code, in the shared style:
/// a root canvas over the game, round buttons with their pressed look, ink labels and texts looked up
/// in the current language. Positions and sizes are canvas units about the parent's centre.
class ParentsUi {
public:
    /// The ink of every text (see assets/sprites/PALETTE.md).
    static constexpr eng::Color kInk = eng::Color::Hex(0x4A2C2A);

    /// A root object with a screen-filling canvas (1920 x 1080, or 1080 x 2340 on a portrait screen) at
    /// `sortingOrder`, and under it a dimmer that takes every touch meant for what lies below.
    static eng::Object& Overlay(eng::World& world, const std::string& name, int sortingOrder, float dim);
    /// A child placed about the parent's centre.
    static eng::Object& Child(eng::Object& parent, const std::string& name, eng::Vec2 position, eng::Vec2 size);
    /// A round button: `face` is one of the shared button colours ("yellow", "blue", "green", "coral"),
    /// `icon` a sprite path drawn on it (empty for none).
    static eng::Button& RoundButton(eng::Object& parent, const std::string& name, eng::Vec2 position, float size,
                                    std::string_view face, std::string_view icon);
    /// Shows another face colour on a round button made above.
    static void SetFace(eng::Button& button, std::string_view face);
    /// An ink label child.
    static eng::Text& Label(eng::Object& parent, const std::string& name, eng::Vec2 position, eng::Vec2 size,
                            const std::string& text, float fontSize);
    /// The localized text of key in the current language; the key itself (logged) when it is missing.
    static std::string Words(const std::string& key);
};

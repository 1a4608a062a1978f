/*
 * Keeps one process-wide screen size and orientation, and runs the registered listeners after a
 * setter has stored its new values, so they read the new state.
 */
#include "engine/core/Screen.h"

#include <utility>

namespace eng {
namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    Orientation orientation = Orientation::LandscapeLeft;
    std::vector<std::function<void()>> listeners;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
void Notify() {
    // Iterating over a copy lets a listener add or remove listeners without invalidating this
    // loop.
    auto copy = S().listeners;
    for (auto& f : copy)
        if (f) f();
}
} // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (S().width == width && S().height == height) return;
    S().width = width;
    S().height = height;
    Notify();
}

Orientation Screen::GetOrientation() { return S().orientation; }

void Screen::SetOrientation(Orientation o) {
    auto& s = S();
    s.orientation = o;
    bool portrait = IsPortrait();
    // Swaps only when the shape disagrees: 1280 x 720 becomes 720 x 1280 for portrait, and a turn
    // to upside-down portrait then keeps that size.
    if (portrait != (s.height > s.width)) std::swap(s.width, s.height);
    Notify();
}

std::vector<std::function<void()>>& Screen::Listeners() { return S().listeners; }

void Screen::Reset() {
    auto& s = S();
    s.width = 1280;
    s.height = 720;
    s.orientation = Orientation::LandscapeLeft;
}

} // namespace eng

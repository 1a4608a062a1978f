#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown };

/// The screen the game draws on: its size in pixels (origin bottom-left, y up) and orientation.
/// Landscape by default at 1280 x 720. Setting a portrait orientation swaps width and height so the
/// long side is vertical; the window (if any) follows through the listeners.
class Screen {
public:
    static int Width();
    static int Height();
    static Vec2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    /// Sets the pixel size (the renderer calls this when the window changes).
    static void SetSize(int width, int height);
    static Orientation GetOrientation();
    /// Turns the screen; portrait makes height > width, landscape width > height.
    static void SetOrientation(Orientation o);
    static bool IsPortrait() {
        return GetOrientation() == Orientation::Portrait || GetOrientation() == Orientation::PortraitUpsideDown;
    }
    /// Called after every size or orientation change.
    static std::vector<std::function<void()>>& Listeners();
    /// Back to 1280 x 720 landscape (tests).
    static void Reset();
};

} // namespace eng

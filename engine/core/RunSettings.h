#pragma once
#include <string>

namespace eng {

/// Choices made on the command line for this run that game code may honour.
struct RunSettings {
    /// "zh" or "en" to override the saved language for this run; empty for none.
    std::string languageOverride;
    /// No window, no audio device.
    bool headless = false;
    /// Every frame lasts the same time (--fixed-dt, or headless): clocks that game code reads as the wall
    /// clock follow the frames, so a scripted run behaves the same every time.
    bool fixedFrames = false;

    static RunSettings& Get() {
        static RunSettings s;
        return s;
    }
};

} // namespace eng

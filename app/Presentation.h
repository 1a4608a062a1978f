#pragma once
#include <chrono>
#include <filesystem>

struct Options;
namespace eng {
class World;
} // namespace eng

/// What the player sees and hears: the window or the off-screen surface, the audio output and live
/// input, set up for the run's options.
class Presentation {
public:
    Presentation(eng::World& world, const Options& options);
    ~Presentation();
    /// False when the window or the off-screen surface could not be made (the reason is logged).
    bool Ok() const { return m_ok; }
    /// Writes the current frame as a PNG.
    bool Screenshot(const std::filesystem::path& file);
    /// Waits out the rest of a live frame.
    void Pace();
    /// After each frame: F11 in a window switches full screen (kept in the store for the next start).
    void AfterFrame();
    /// True when a window can be opened here.
    static bool DisplayAvailable();

private:
    eng::World& m_world;
    bool m_ok = true;
    bool m_headless = true;
    std::chrono::steady_clock::time_point m_nextFrame{}; // when the next frame may start (unpaced renderers)
};

/// Store keys of the window: its size (pixels, while not full screen) and whether it fills the screen.
inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
inline constexpr const char* kFullscreenKey = "WindowFullscreen";

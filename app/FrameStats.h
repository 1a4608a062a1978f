#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace eng {
class World;
} // namespace eng

/// Figures of a long run, for soaking (--frame-stats FILE): every kWindow frames, and whenever another
/// scene becomes the active one (its window starts with the frame that switched to it), one JSON line
/// with the frame number, the game time, the scene, the frames of the window, the number of objects,
/// the mean and the slowest frame of the window in milliseconds (the world's step, drawing included), and
/// the slowest after the first (a window that starts a scene starts with its cold switch) and which frame
/// of the window it was (0 is the first),
/// the heap bytes in use (without memory a sanitizer holds back), and the resident and peak resident
/// memory of the process in KiB.
class FrameStats {
public:
    static constexpr int kWindow = 600;

    FrameStats() = default;
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;
    ~FrameStats();

    /// Starts the file (replacing it); false with the reason in error when it cannot be written.
    bool Open(const std::filesystem::path& file, std::string& error);
    /// After each frame: how long the frame's step took.
    void Record(const eng::World& world, double stepSeconds);
    /// Writes the last, partial window (when it has frames) and closes the file.
    void Close(const eng::World& world);

    /// The heap bytes in use now: the sanitizer's count when there is one, else the C library's.
    static uint64_t HeapBytes();

private:
    void Write(const eng::World& world, const std::string& scene);
    std::FILE* m_file = nullptr;
    std::string m_scene; // the scene of the window
    int m_frames = 0;
    double m_sum = 0;
    double m_max = 0;
    double m_maxAfterFirst = 0;
    int m_maxAfterFirstAt = 0;
};

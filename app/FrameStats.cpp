/*
 * Gathers step times frame by frame and turns each finished window into one JSON line, together
 * with heap and process memory figures read at that moment. Record does the adding up and calls
 * Write when the scene changes or the window is full; Close writes what is left. Write also clears
 * the sums, so a new window begins after it. Without an open file, Record and Close do nothing.
 */
#include "app/FrameStats.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <malloc.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

// Present only in a build with AddressSanitizer (or another sanitizer allocator).
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

struct Resident {
    uint64_t now = 0, peak = 0; // KiB
};

// Both from one read of /proc/self/status, so the peak is never below the current figure.
Resident ResidentKiB() {
    Resident r;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // For "VmRSS:   5120 kB" the six characters of the label are skipped and strtoull gives
        // 5120, passing over the blanks and stopping at the unit.
        if (line.rfind("VmRSS:", 0) == 0) r.now = std::strtoull(line.c_str() + 6, nullptr, 10);
        else if (line.rfind("VmHWM:", 0) == 0) r.peak = std::strtoull(line.c_str() + 6, nullptr, 10);
    }
    return r;
}

} // namespace

FrameStats::~FrameStats() {
    if (m_file) std::fclose(m_file);
}

uint64_t FrameStats::HeapBytes() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
#else
    const struct mallinfo info = mallinfo(); // the browser's C library has only the older form
#endif
    return info.uordblks + info.hblkhd;
}

bool FrameStats::Open(const std::filesystem::path& file, std::string& error) {
    m_file = std::fopen(file.c_str(), "w");
    if (!m_file) error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return m_file != nullptr;
}

void FrameStats::Record(const eng::World& world, double stepSeconds) {
    if (!m_file) return;
    const std::string& scene = world.ActiveSceneName();
    // The old window is written before m_scene changes and before this frame is counted, so the
    // switching frame falls to the new scene.
    if (m_frames > 0 && scene != m_scene) Write(world, m_scene);
    m_scene = scene;
    ++m_frames;
    m_sum += stepSeconds;
    if (stepSeconds > m_max) m_max = stepSeconds;
    if (m_frames > 1 && stepSeconds > m_maxAfterFirst) {
        m_maxAfterFirst = stepSeconds;
        // m_frames already counts this frame, so the second frame gets number 1.
        m_maxAfterFirstAt = m_frames - 1;
    }
    if (m_frames == kWindow) Write(world, m_scene);
}

void FrameStats::Close(const eng::World& world) {
    if (!m_file) return;
    // An empty window is skipped, as Write divides by m_frames.
    if (m_frames > 0) Write(world, m_scene);
    std::fclose(m_file);
    m_file = nullptr;
}

void FrameStats::Write(const eng::World& world, const std::string& scene) {
    const Resident resident = ResidentKiB();
    const nlohmann::json line = {
        {"frame", world.Time().frameCount},
        {"time", world.Time().unscaledTime},
        {"scene", scene},
        {"frames", m_frames},
        {"objects", world.ObjectCount()},
        {"frame_ms_mean", m_sum / m_frames * 1000},
        {"frame_ms_max", m_max * 1000},
        {"frame_ms_max_after_first", m_maxAfterFirst * 1000},
        {"frame_max_after_first_at", m_maxAfterFirstAt},
        {"heap_bytes", HeapBytes()},
        {"rss_kib", resident.now},
        {"peak_rss_kib", resident.peak},
    };
    std::fputs((line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n").c_str(), m_file);
    // Flushed per line, so lines already written survive if the process dies later.
    std::fflush(m_file);
    m_frames = 0;
    m_sum = 0;
    m_max = 0;
    m_maxAfterFirst = 0;
    m_maxAfterFirstAt = 0;
}

#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// The command line of little-helpers.
struct Options {
    bool headless = false;
    std::string scene; // empty: the entrance
    std::optional<int64_t> frames;
    std::optional<float> fixedDt;
    uint64_t seed = 1;
    std::string dataDir;
    std::string lang; // "", "zh" or "en"
    std::string script;
    std::string dumpState;
    std::string frameStats;  // a line of figures every 600 frames (FrameStats)
    std::string firstFrames; // --first-frames: where scenes' first-frame rasters are remembered
    std::string keptRasters; // --kept-rasters: where the first frame's rasters are kept for the next start
    std::string screenshot;
    std::string assets;
    std::string clock; // --clock: the moment the run starts, local time (empty: the system clock)
    bool stats = false;
    bool dumpObjects = false;       // the dump lists the active objects and their fields
    bool drawEveryFrame = false;    // headless: draw every frame, as a window would
    int width = 1280, height = 720; // of the window or the off-screen surface
    bool sizeGiven = false;         // --size was on the command line (else a window takes its last size)
    std::string viewArmature;
    bool help = false;
    bool version = false;

    /// Parses argv; on a bad command line returns nullopt with a one-line error.
    static std::optional<Options> Parse(int argc, char** argv, std::string& error);
    /// The --help text.
    static const char* Usage();
};

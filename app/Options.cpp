/*
 * Turns the command line into an Options value and holds the help text. Parse walks argv once from
 * left to right, and a local helper takes the argument after an option as its value and moves the
 * index past it. Text values are stored as given, while numbers, sizes and the language are
 * checked on the spot. The first mistake ends parsing with a message in error and no Options, and
 * an option given twice keeps its last value.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace {

// Accepts a string only when from_chars succeeds and stops exactly at its end. So "12" gives 12,
// while "12x", " 12", "+12" and an empty string are refused, and so is a number too large for 64
// bits.
bool ParseInt(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// strtof moves end past what it could read, so comparing it with the string's end refuses trailing
// text such as "0.5s". The empty string needs its own test, as there end equals both the start and
// the finish. "nan" and "inf" do pass here, so callers must check the range.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

} // namespace

// The text is one string literal joined from its pieces, so the pointer stays valid for the whole
// run and must not be freed. Limits and defaults quoted here are written by hand and have to
// follow Parse and the Options fields.
const char* Options::Usage() {
    return "Usage: little-helpers [options]\n"
           "\n"
           "  --headless          no window and no audio device; frames are drawn off-screen\n"
           "  --scene NAME        start in scene NAME instead of the entrance\n"
           "  --frames N          stop after N frames (headless runs without a script default to 60)\n"
           "  --fixed-dt S        every frame lasts S seconds (repeatable runs)\n"
           "  --seed N            seed of the run's random source (default 1)\n"
           "  --clock TIME        the run starts at TIME, local time (2026-12-25T09:00:00, or ...Z for UTC); a\n"
           "                      run of fixed frames then follows its frames from there (the play-time count,\n"
           "                      the break reminder, the statistics and the ad schedule read this clock)\n"
           "  --data-dir DIR      where the key-value store and saved files live\n"
           "  --lang zh|en        play in Chinese or English for this run\n"
           "  --script FILE       play an input script (JSON array of steps)\n"
           "  --dump-state FILE   write the state dump (JSON) at the end\n"
           "  --dump-objects      the state dump also lists the active objects, their components and fields\n"
           "  --screenshot FILE   write a PNG of the last frame at the end\n"
           "  --frame-stats FILE  every 600 frames, a JSON line: scene, objects, frame cost, heap and memory\n"
           "  --first-frames FILE remember each scene's first-frame rasters in FILE (a window keeps them in\n"
           "                      its data folder), so a loading screen makes them before the scene shows\n"
           "  --kept-rasters DIR  keep the first frame's rasters in DIR, read back by the next start instead\n"
           "                      of rasterised (a window keeps them in its data folder)\n"
           "  --draw-every-frame  headless: draw every frame as a window does, not only those a screenshot asks for\n"
           "  --size WxH          size of the window or off-screen surface in pixels (default 1280x720)\n"
           "  --assets DIR        read assets from DIR instead of the built-in folder\n"
           "  --view-armature N   show armature N playing each of its animations in turn\n"
           "  --stats             print the recorded level starts, finishes and pages, then exit\n"
           "  --version           print the version and exit\n"
           "  --help              show this text\n"
           "\n"
           "In a window, F11 switches full screen on and off; the window keeps its size and full screen for the\n"
           "next start.\n"
           "\n"
           "Script steps: {\"wait\": S}, {\"frames\": N}, {\"tap\": T}, {\"press\": T, \"seconds\": S},\n"
           "  {\"drag\": {\"from\": T, \"to\": T, \"seconds\": S}}, {\"path\": [T, ...], \"seconds\": S},\n"
           "  {\"key\": \"Back\"}, {\"screenshot\": FILE}, {\"until\": {\"message\": NAME}, \"timeout\": S},\n"
           "  {\"until\": {\"scene\": NAME}, \"timeout\": S}; a press, drag or path may add \"held\": FILE,\n"
           "  a screenshot of the last frame before the release\n"
           "Targets: {\"object\": NAME-OR-PATH}, {\"tag\": T, \"index\": I}, {\"component\": TYPE, \"index\": I},\n"
           "  {\"field\": \"Type.field[I]\"}, {\"world\": [X, Y]}, {\"screen\": [X, Y]}; optional \"offset\": [DX, DY]\n";
}

std::optional<Options> Options::Parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference: with i at 3, a call stores argv[4] and leaves i at 4, so the
        // loop goes on with argv[5]. The argument is taken whatever it looks like, even when it
        // starts with dashes. With nothing left it sets error and leaves out alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // --help and --version only set flags, so a bad option after them still makes the whole
        // parse fail.
        if (arg == "--headless") o.headless = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--stats") o.stats = true;
        else if (arg == "--dump-objects") o.dumpObjects = true;
        else if (arg == "--draw-every-frame") o.drawEveryFrame = true;
        else if (arg == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (arg == "--dump-state") {
            if (!value(o.dumpState)) return std::nullopt;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (arg == "--frame-stats") {
            if (!value(o.frameStats)) return std::nullopt;
        } else if (arg == "--first-frames") {
            if (!value(o.firstFrames)) return std::nullopt;
        } else if (arg == "--kept-rasters") {
            if (!value(o.keptRasters)) return std::nullopt;
        } else if (arg == "--clock") {
            if (!value(o.clock)) return std::nullopt;
        } else if (arg == "--assets") {
            if (!value(o.assets)) return std::nullopt;
        } else if (arg == "--view-armature") {
            if (!value(o.viewArmature)) return std::nullopt;
        } else if (arg == "--lang") {
            if (!value(o.lang)) return std::nullopt;
            if (o.lang != "zh" && o.lang != "en") {
                error = "--lang takes zh or en, not " + o.lang;
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            int64_t w = 0, h = 0;
            // For "1280x720" x is 4, so the parts are "1280" and "720". In "800x600x2" the second
            // part is "600x2", which ParseInt refuses. The npos test has to come first, since the
            // substr calls rely on x. The limits are checked on the 64-bit values, before they are
            // narrowed to int.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 ||
                w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192 each), not " + v;
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (arg == "--frames") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            // Zero passes and is stored, which differs from leaving the option out, where frames
            // stays empty.
            if (!ParseInt(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not " + v;
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, n)) {
                error = "--seed takes a whole number, not " + v;
                return std::nullopt;
            }
            // A negative seed is allowed and wraps around: -1 becomes 18446744073709551615.
            o.seed = static_cast<uint64_t>(n);
        } else if (arg == "--fixed-dt") {
            float s = 0;
            if (!value(v)) return std::nullopt;
            // Written as !(s > 0) rather than s <= 0 so that NaN, for which both comparisons are
            // false, is refused too. 1 itself is allowed; infinity fails the upper limit.
            if (!ParseFloat(v, s) || !(s > 0) || s > 1) {
                error = "--fixed-dt takes seconds between 0 and 1, not " + v;
                return std::nullopt;
            }
            o.fixedDt = s;
        } else {
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

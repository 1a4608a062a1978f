// little-helpers: the game's one executable. Parses the command line, opens the window (or runs
// headless), loads the first scene and runs the frame loop, an input script and the state dump.
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/FrameLoop.h"
#include "app/FrameStats.h"
#include "app/Options.h"
#include "app/Presentation.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "engine/anim/ArmatureViewer.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/RunSettings.h"
#include "engine/core/World.h"
#include "engine/io/DataFolders.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/io/WebClient.h"
#include "engine/platform/Statistics.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/WallClock.h"
#include "game/localization/LanguageMgr.h"
#include "game/promotion/ParentalGate.h"

namespace {

// Loaded when the options name neither a scene nor an armature to view.
constexpr const char* kEntrance = "游戏入口";

// Returns nullopt with error filled in, both for a file that cannot be opened and for text that is
// not JSON (with the reader's reason in brackets). The steps themselves are checked later by
// ScriptRunner::Parse.
std::optional<nlohmann::json> ReadScript(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read script " + file;
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    auto j = eng::JsonReader::Parse(text, why);
    if (!j) error = "script " + file + " is not valid JSON (" + why + ")";
    return j;
}

} // namespace

// Exit code 2 means that an argument could not be used, 1 that the run itself failed.
int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures' pixels (rasters, textures, turned copies) are allocated and freed as scenes and sizes
    // change. A fixed threshold keeps every such block in memory of its own that goes back to the
    // system when freed; glibc's moving threshold would put them in the heap, which does not shrink.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::string error;
    auto parsed = Options::Parse(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "little-helpers: %s\n", error.c_str());
        return 2;
    }
    const Options& opt = *parsed;
    if (!opt.clock.empty()) {
        const auto start = WallClock::Parse(opt.clock);
        if (!start) {
            std::fprintf(stderr, "little-helpers: --clock takes a date and time such as 2026-12-25T09:00:00, not %s\n",
                         opt.clock.c_str());
            return 2;
        }
        WallClock::SetRunStart(*start);
    }
    if (opt.help) {
        std::fputs(Options::Usage(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("little-helpers %s\n", LH_VERSION);
        return 0;
    }

    // Read and checked before any store or window is opened, so a malformed script ends the
    // program early. error holds the message of whichever stage failed, reading or parsing.
    std::optional<ScriptRunner> script;
    if (!opt.script.empty()) {
        auto j = ReadScript(opt.script, error);
        if (j) script = ScriptRunner::Parse(*j, error);
        if (!script) {
            std::fprintf(stderr, "little-helpers: %s\n", error.c_str());
            return 2;
        }
    }

    if (!opt.headless && !opt.stats && !Presentation::DisplayAvailable()) {
        std::fprintf(stderr, "little-helpers: no display to open a window on; run headless instead: "
                             "little-helpers --headless --frames 600 --screenshot shot.png\n");
        return 1;
    }

    // Headless runs echo only if LH_ECHO_LOG is in the environment; its value does not matter, and
    // even an empty one counts.
    eng::Log::SetEcho(!opt.headless || std::getenv("LH_ECHO_LOG") != nullptr);
    eng::RunSettings::Get().headless = opt.headless;
    eng::RunSettings::Get().languageOverride = opt.lang;

    std::filesystem::path assets = opt.assets.empty() ? eng::BuiltAssetsDir() : std::filesystem::path(opt.assets);
    eng::Resources::SetRoots({assets, eng::BuiltGenAssetsDir()});
    LanguageMgr::ApplyRunLanguage(); // loads the language's text table from the roots
    // Has to come before the two stores are opened, as both build their paths from UserData(). Set
    // later, a run with its own data folder would open the default prefs.db and stats.db.
    if (!opt.dataDir.empty()) eng::DataFolders::SetUserData(opt.dataDir);
    eng::KeyValueStore::Main().Open(eng::DataFolders::UserData() / "prefs.db");
    eng::Statistics::Main().Open(eng::DataFolders::UserData() / "stats.db");
    eng::Statistics::Main().SetClock([] { return std::chrono::system_clock::time_point(WallClock().Now()); });
    // Listing ends here, before a world or a window is built, which is why the display check above
    // lets it through.
    if (opt.stats) {
        const auto entries = eng::Statistics::Main().Entries();
        for (const auto& e : entries) std::printf("%s\t%s\t%s\n", e.time.c_str(), e.kind.c_str(), e.name.c_str());
        if (entries.empty())
            std::printf("no level starts, finishes or pages recorded in %s\n", eng::DataFolders::UserData().c_str());
        return 0;
    }

    // Everything the frames use lives in one place that outlives main in the browser (FrameLoop.h).
    struct Run {
        std::optional<ScriptRunner> script;
        std::unique_ptr<eng::World> world;
        // Declared after world, so it is destroyed before the world it was constructed with.
        std::unique_ptr<Presentation> presentation;
        FrameStats frameStats;
        Options opt;
        int exitCode = 0;
        bool fixed = false;
        float fixedDt = 0;
        // Negative means no limit; 0 ends the run before its first frame.
        int64_t frameLimit = -1;
        std::chrono::steady_clock::time_point last;
    };
    auto run = std::make_shared<Run>();
    // The local script is left moved-from but still tests as set, so from here on only run->script
    // may be used.
    run->script = std::move(script);
    // A copy, because opt refers to main's local parsed, which is gone while browser frames still
    // run.
    run->opt = opt;

    eng::WorldConfig config;
    config.assetsDir = assets;
    config.seed = opt.seed;
    run->world = std::make_unique<eng::World>(config);
    eng::World& world = *run->world;
    eng::EventSystem::Of(world); // world colliders get pointer events in every scene, with or without a canvas
    ParentalGate::Install();     // every call that leaves the game waits for a grown-up (project.json)
    run->presentation = std::make_unique<Presentation>(world, opt);
    Presentation& presentation = *run->presentation;
    if (!presentation.Ok()) {
        // The world exists by now, so a failed set-up still leaves a dump with its log for a run
        // that asked for one; otherwise the text goes to /dev/null. Objects are left out here,
        // whatever dumpObjects says.
        WriteStateDump(world, opt.dumpState.empty() ? "/dev/null" : opt.dumpState);
        return 1;
    }
    // The callback refers to the Presentation that run owns, not to a local of main, so it still
    // works once main has returned in the browser.
    if (run->script)
        run->script->screenshot = [&presentation](const std::filesystem::path& f) { return presentation.Screenshot(f); };

    bool started = false;
    if (!opt.viewArmature.empty()) {
        // The viewer reports success with 0, LoadSceneNow with true. The viewer wins when both an
        // armature and a scene are named.
        started = eng::RunArmatureViewer(world, opt.viewArmature) == 0;
    } else {
        started = world.LoadSceneNow(opt.scene.empty() ? kEntrance : opt.scene);
    }
    // A failed load does not return here: frame ends the run at once, and finish still writes the
    // requested screenshot and dump before giving this code back.
    run->exitCode = started ? 0 : 1;
    if (!opt.frameStats.empty() && !run->frameStats.Open(opt.frameStats, error)) {
        std::fprintf(stderr, "little-helpers: %s\n", error.c_str());
        return 2;
    }

    run->fixed = opt.fixedDt.has_value() || opt.headless;
    eng::RunSettings::Get().fixedFrames = run->fixed;
    run->fixedDt = opt.fixedDt.value_or(1.0f / 60.0f);
    // An explicit frame count wins. Otherwise a headless run without a script stops after 60
    // frames, one second at the default step, and the rest have no limit: the script's end or a
    // quit request stops them.
    run->frameLimit = opt.frames.value_or(opt.headless && !run->script ? 60 : -1);
    // Taken after loading, so the first measured dt does not include the load time.
    run->last = std::chrono::steady_clock::now();

    // One frame; false when the run is over.
    auto frame = [run, started]() {
        if (!started) return false;
        eng::World& world = *run->world;
        auto& script = run->script;
        if (run->frameLimit >= 0 && world.Time().frameCount >= run->frameLimit) return false;
        if (script) script->BeforeFrame(world);
        // Checked before the world moves: a step that fails as it starts must not be followed by
        // another simulated frame.
        if (script && script->Done()) return false;
        float dt = run->fixedDt;
        if (!run->fixed) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - run->last).count();
            run->last = now;
        }
        eng::WebClient::Main().Poll();
        // Starts after Poll and the script's input, so the recorded figure covers only the world's
        // step and the presentation's AfterFrame.
        const auto stepStart = std::chrono::steady_clock::now();
        world.Step(dt);
        run->presentation->AfterFrame();
        run->frameStats.Record(world, std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count());
        if (script) {
            script->AfterFrame(world);
            if (script->Done()) return false;
        }
        return !world.QuitRequested();
    };
    // Fixed frames run as fast as they can; only frames measured in real time wait.
    auto pace = [run]() {
        if (!run->fixed) run->presentation->Pace();
    };
    // After the last frame: the figures, the screenshot and the dump; the exit code.
    auto finish = [run]() {
        eng::World& world = *run->world;
        const Options& opt = run->opt;
        auto& script = run->script;
        int exitCode = run->exitCode;
        run->frameStats.Close(world);
        if (script && script->Failed()) exitCode = 1;
        // True when the frame limit or a failed load stopped the script early. A quit request
        // counts as a proper end, and a failed script counts as done, so it is handled by the
        // check above.
        if (script && !script->Done() && !world.QuitRequested()) {
            eng::Log::Error("the script was not finished after " + std::to_string(world.Time().frameCount) + " frames");
            exitCode = 1;
        }
        if (!opt.screenshot.empty() && !run->presentation->Screenshot(opt.screenshot)) {
            eng::Log::Error("could not write screenshot " + opt.screenshot);
            exitCode = 1;
        }
        // Written last, so that the errors logged just above are in it.
        if (!opt.dumpState.empty() && !WriteStateDump(world, opt.dumpState, opt.dumpObjects)) exitCode = 1;
        return exitCode;
    };
    // In the browser this returns 0 as soon as the loop is registered; the code from finish then
    // goes to the page's lhRunEnded hook.
    return RunFrameLoop(std::move(frame), std::move(pace), std::move(finish));
}

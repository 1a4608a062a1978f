// Frames as a window draws them (every frame drawn off-screen by the software renderer at 1280 x 720,
// 60 frames a second) against the budgets: each scene's first ten seconds of its committed playthrough
// (p50, p99 and the longest frame: simulation and drawing together), the cold switch from another scene
// to the first drawn frame of each scene, and start-up to the first drawn entrance frame.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/ScriptRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "support/GameRun.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTenSeconds = 600;
constexpr const char* kEntrance = "游戏入口";
constexpr const char* kSelection = "关卡选择";
constexpr const char* kLivingRoom = "清洁客厅";

using Clock = std::chrono::steady_clock;

// A world set up as the game sets up a window: every frame drawn, recorded sound, pointer events.
struct DrawnWorld {
    DrawnWorld() {
        eng::Log::Clear();
        eng::Journal::Clear();
        eng::Screen::Reset();
        world = std::make_unique<eng::World>();
        eng::EventSystem::Of(*world);
        eng::RenderConfig rc;
        rc.headless = true;
        rc.drawEveryFrame = true;
        render = &world->InstallSys(std::make_unique<eng::RenderSystem>(rc));
        eng::AudioConfig ac;
        ac.backend = eng::AudioBackendKind::Recording;
        world->InstallSys(std::make_unique<eng::AudioSystem>(ac));
    }
    // One frame; its duration in milliseconds.
    double TimedStep() {
        const auto t0 = Clock::now();
        world->Step(kFrame);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    std::unique_ptr<eng::World> world;
    eng::RenderSystem* render = nullptr;
};

std::optional<ScriptRunner> LoadScript(const std::string& name) {
    std::ifstream in(eng::test::SourcePath("tests/playthrough/scripts/" + name));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why;
    auto j = eng::JsonReader::Parse(text, why);
    if (!j) return std::nullopt;
    auto script = ScriptRunner::Parse(*j, why);
    if (script) script->screenshot = [](const std::filesystem::path&) { return true; }; // timing, not PNGs
    return script;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Plays script (or nothing, when empty) from scene and times the ten seconds that start with the first
// frame after which starts() holds; the script goes on feeding input meanwhile, and frames go on
// without input once it is done.
template <typename Starts>
void TenSeconds(benchmark::State& state, const char* scene, const std::string& scriptName, Starts starts) {
    for (auto _ : state) {
        DrawnWorld g;
        std::optional<ScriptRunner> script;
        if (!scriptName.empty() && !(script = LoadScript(scriptName))) return state.SkipWithError("script did not load");
        if (!g.world->LoadSceneNow(scene)) return state.SkipWithError("scene did not load");
        std::vector<double> frames;
        for (int guard = 0; frames.size() < kTenSeconds && guard < 60 * 120; ++guard) {
            if (script && !script->Done()) script->BeforeFrame(*g.world);
            const double ms = g.TimedStep();
            if (!frames.empty() || starts(*g.world)) frames.push_back(ms);
            if (script && !script->Done()) script->AfterFrame(*g.world);
            if (script && script->Failed()) return state.SkipWithError(script->Error().c_str());
        }
        if (frames.size() < kTenSeconds) return state.SkipWithError("the timed part never started");
        state.counters["p50_ms"] = Percentile(frames, 0.50);
        state.counters["p99_ms"] = Percentile(frames, 0.99);
        state.counters["max_ms"] = Percentile(frames, 1.0);
        state.counters["over4ms"] =
            static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 4; }));
    }
}

bool Always(eng::World&) { return true; }
bool InLivingRoomEnd(eng::World&) { return eng::Journal::HasMessage("PLAY_GAMEEND_ANIM"); }

void TenSecondsEntrance(benchmark::State& s) { TenSeconds(s, kEntrance, "entrance_no_skip.json", Always); }
void TenSecondsSelection(benchmark::State& s) { TenSeconds(s, kSelection, "", Always); }
void TenSecondsLivingRoom(benchmark::State& s) { TenSeconds(s, kLivingRoom, "keting_playthrough.json", Always); }
void TenSecondsCelebration(benchmark::State& s) { TenSeconds(s, kLivingRoom, "keting_playthrough.json", InLivingRoomEnd); }

// From a second into scene from, a switch to scene to made during a frame, until to's first drawn frame.
void ColdSwitch(benchmark::State& state, const char* from, const char* to) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            DrawnWorld g;
            if (!g.world->LoadSceneNow(from)) return state.SkipWithError("scene did not load");
            for (int i = 0; i < 60; ++i) g.world->Step(kFrame);
            const int64_t drawn = g.render->FramesDrawn();
            state.ResumeTiming();
            if (!g.world->LoadScene(to)) return state.SkipWithError("scene did not load");
            while (g.render->FramesDrawn() == drawn || g.world->ActiveSceneName() != to) g.world->Step(kFrame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// From nothing to the first drawn entrance frame, as the game starts.
void StartToFirstDrawnEntranceFrame(benchmark::State& state) {
    for (auto _ : state) {
        DrawnWorld g;
        if (!g.world->LoadSceneNow(kEntrance)) return state.SkipWithError("scene did not load");
        g.world->Step(kFrame);
        if (g.render->FramesDrawn() != 1) return state.SkipWithError("the first frame was not drawn");
    }
}

BENCHMARK(TenSecondsEntrance)->Name("TenSecondsDrawn/entrance")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TenSecondsSelection)->Name("TenSecondsDrawn/selection")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TenSecondsLivingRoom)->Name("TenSecondsDrawn/living_room")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TenSecondsCelebration)->Name("TenSecondsDrawn/celebration")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdSwitch, entrance_to_selection, kEntrance, kSelection)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdSwitch, selection_to_living_room, kSelection, kLivingRoom)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdSwitch, living_room_to_selection, kLivingRoom, kSelection)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdSwitch, selection_to_entrance, kSelection, kEntrance)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstDrawnEntranceFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

// Frames as a window draws them (every frame drawn off-screen by the software renderer at 1280 x 720,
// 60 frames a second) against the budgets: each scene's first ten seconds of its committed playthrough
// (p50, p99 and the longest frame: simulation and drawing together), the cold switch from another scene
// to the first drawn frame of each scene (and the same switch behind a loading screen, as the game makes
// it), and start-up to the first drawn entrance frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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
#include "engine/render/TextureCache.h"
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
    /// firstFrames: where first-frame rasters are remembered (empty: not at all); keptRasters: where the
    /// run's first frame is kept for the next start (empty: not at all).
    explicit DrawnWorld(const std::filesystem::path& firstFrames = {}, const std::filesystem::path& keptRasters = {}) {
        eng::Log::Clear();
        eng::Journal::Clear();
        eng::Screen::Reset();
        world = std::make_unique<eng::World>();
        eng::EventSystem::Of(*world);
        eng::RenderConfig rc;
        rc.headless = true;
        rc.drawEveryFrame = true;
        rc.rasterManifest = firstFrames;
        rc.rasterStore = keptRasters;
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

// A committed script; with from, only its steps after it waits for the scene from (a round's script
// played from that scene on).
std::optional<ScriptRunner> LoadScript(const std::string& name, const std::string& from = "") {
    std::ifstream in(eng::test::SourcePath("tests/playthrough/scripts/" + name));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why;
    auto j = eng::JsonReader::Parse(text, why);
    if (!j) return std::nullopt;
    if (!from.empty()) {
        auto arrival = std::find_if(j->begin(), j->end(), [&](const nlohmann::json& step) {
            return step.contains("until") && step["until"].value("scene", "") == from;
        });
        if (arrival == j->end()) return std::nullopt;
        j->erase(j->begin(), arrival + 1);
    }
    auto script = ScriptRunner::Parse(*j, why);
    if (script) script->screenshot = [](const std::filesystem::path&) { return true; }; // timing, not PNGs
    return script;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::lround(p * static_cast<double>(v.size() - 1))));
    return v[i];
}

// Plays script (or nothing, when empty) from scene and times the ten seconds that start with the first
// frame after which starts() holds; the script goes on feeding input meanwhile, and frames go on
// without input once it is done.
template <typename Starts>
void TenSeconds(benchmark::State& state, const char* scene, const std::string& scriptName, Starts starts,
                const std::string& from = "") {
    for (auto _ : state) {
        DrawnWorld g;
        std::optional<ScriptRunner> script;
        if (!scriptName.empty() && !(script = LoadScript(scriptName, from))) return state.SkipWithError("script did not load");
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

bool InScene(eng::World&) { return true; }
bool InLivingRoomEnd(eng::World&) { return eng::Journal::HasMessage("PLAY_GAMEEND_ANIM"); }

// Each scene's first ten seconds: the scene, its script, and for a round's script (which starts at the
// entrance) the scene it is played from.
struct TimedScene {
    const char* name;
    const char* scene;
    const char* script;
    bool fromRound;
};
constexpr TimedScene kTimedScenes[] = {
    {"entrance", kEntrance, "entrance_no_skip.json", false},        {"selection", kSelection, "", false},
    {"living_room", kLivingRoom, "keting_playthrough.json", false}, {"laundry", "洗衣服", "xiyifu_playthrough.json", false},
    {"hanging", "晾衣服", "liangyifu_playthrough.json", false},     {"ironing", "烫叠衣服", "tangdie_playthrough.json", false},
    {"bedroom_hub", "整理房间入口", "bedroom_round.json", true},    {"quilt", "叠被子", "quilt_playthrough.json", false},
    {"drawer", "整理抽屉", "drawer_playthrough.json", false},       {"toilet", "清洁厕所", "cesuo_playthrough.json", true},
    {"basketball", "投篮游戏", "basketball_key_a.json", false},     {"pill_runner", "药丸小游戏", "pill_playthrough.json", false},
    {"penguin", "保护企鹅", "penguin_solutions.json", false},
};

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

// The same switch as the game makes it: behind a loading screen of 100 frames (here the last scene goes on
// showing), on a first visit (no rasters of this player's remembered: the game's own first-frames file).
void SwitchBehindLoadingScreen(benchmark::State& state, const char* from, const char* to) {
    const auto remembered = std::filesystem::temp_directory_path() / "lh-bench-first-frames.json";
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::filesystem::remove(remembered);
            DrawnWorld g(remembered);
            if (!g.world->LoadSceneNow(from)) return state.SkipWithError("scene did not load");
            for (int i = 0; i < 60; ++i) g.world->Step(kFrame);
            auto load = g.world->LoadSceneAsync(to);
            if (!load) return state.SkipWithError("scene did not load");
            load->allowSceneActivation = false;
            for (int i = 0; i < 100; ++i) g.world->Step(kFrame);
            const int64_t drawn = g.render->FramesDrawn();
            state.ResumeTiming();
            load->allowSceneActivation = true;
            while (g.render->FramesDrawn() == drawn || g.world->ActiveSceneName() != to) g.world->Step(kFrame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove(remembered);
}

// From nothing to the first drawn entrance frame, as the game starts: the first start of an install
// (kept = 0), or a later one, which reads the first frame's rasters kept by the one before (kept = 1).
void StartToFirstDrawnEntranceFrame(benchmark::State& state) {
    const auto kept = std::filesystem::temp_directory_path() / "lh-bench-kept-rasters";
    std::filesystem::remove_all(kept);
    if (state.range(0)) {
        DrawnWorld g({}, kept);
        if (!g.world->LoadSceneNow(kEntrance)) return state.SkipWithError("scene did not load");
        g.world->Step(kFrame);
    }
    for (auto _ : state) {
        DrawnWorld g({}, state.range(0) ? kept : std::filesystem::path{});
        if (!g.world->LoadSceneNow(kEntrance)) return state.SkipWithError("scene did not load");
        g.world->Step(kFrame);
        if (g.render->FramesDrawn() != 1) return state.SkipWithError("the first frame was not drawn");
        if (state.range(0) && g.render->Textures().Rasterisations() != 0) return state.SkipWithError("the kept rasters were not read");
    }
    std::filesystem::remove_all(kept);
}

// Ten minutes of vacuuming in the living room, played as its playthrough gets there and then one long
// stroke back and forth over the left of the floor (its spots there are cleaned, the rest never is, so
// the chore goes on). Frames are simulated only (nothing drawn). Counters: mean and p99 of the first
// and the last minute, the resident memory's growth from the first to the last minute, and the
// objects alive at both.
void TenMinuteScribble(benchmark::State& state) {
    for (auto _ : state) {
        eng::Log::Clear();
        eng::Journal::Clear();
        eng::Screen::Reset();
        eng::World world;
        eng::EventSystem::Of(world);
        eng::RenderConfig rc;
        rc.headless = true;
        world.InstallSys(std::make_unique<eng::RenderSystem>(rc));
        eng::AudioConfig ac;
        ac.backend = eng::AudioBackendKind::Recording;
        world.InstallSys(std::make_unique<eng::AudioSystem>(ac));
        std::ifstream in(eng::test::SourcePath("tests/playthrough/scripts/keting_playthrough.json"));
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why;
        auto steps = eng::JsonReader::Parse(text, why);
        if (!steps) return state.SkipWithError("script did not load");
        nlohmann::json script = nlohmann::json::array();
        for (const auto& s : *steps) {
            if (s.contains("path") && s["path"][0].value("object", "") == "Vacuum") break;
            script.push_back(s);
        }
        nlohmann::json path = nlohmann::json::array({{{"object", "Vacuum"}}});
        for (int i = 0; i < 1200; ++i) // a zigzag every half second
            path.push_back({{"world", {i % 2 ? -7.5 : -4.5, -2.2 - 2.4 * ((i / 2) % 5) / 4.0}}});
        auto toVacuum = ScriptRunner::Parse(script, why);
        auto scribble = ScriptRunner::Parse(nlohmann::json::array({{{"path", path}, {"seconds", 600}}}), why);
        if (!toVacuum || !scribble) return state.SkipWithError(why.c_str());
        toVacuum->screenshot = [](const std::filesystem::path&) { return true; };
        if (!world.LoadSceneNow(kLivingRoom)) return state.SkipWithError("scene did not load");
        auto rssMb = [] {
            long pages = 0, resident = 0;
            std::ifstream("/proc/self/statm") >> pages >> resident;
            return static_cast<double>(resident) * 4096.0 / (1 << 20);
        };
        std::vector<double> minute;
        double firstMean = 0, firstP99 = 0, firstRss = 0, firstObjects = 0;
        int minutes = 0;
        for (int guard = 0; guard < 60 * 60 * 12 && minutes < 10; ++guard) {
            const bool scribbling = toVacuum->Done();
            ScriptRunner& runner = scribbling ? *scribble : *toVacuum;
            runner.BeforeFrame(world);
            const auto t0 = Clock::now();
            world.Step(kFrame);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            runner.AfterFrame(world);
            if (runner.Failed()) return state.SkipWithError(runner.Error().c_str());
            if (!scribbling) continue;
            minute.push_back(ms);
            if (minute.size() == 3600) {
                ++minutes;
                double sum = 0;
                for (double m : minute) sum += m;
                if (minutes == 1) {
                    firstMean = sum / 3600;
                    firstP99 = Percentile(minute, 0.99);
                    firstRss = rssMb();
                    firstObjects = static_cast<double>(world.ObjectCount());
                }
                if (minutes == 10) {
                    state.counters["mean_ms_min1"] = firstMean;
                    state.counters["p99_ms_min1"] = firstP99;
                    state.counters["mean_ms_min10"] = sum / 3600;
                    state.counters["p99_ms_min10"] = Percentile(minute, 0.99);
                    state.counters["rss_growth_MB"] = rssMb() - firstRss;
                    state.counters["objects_min1"] = firstObjects;
                    state.counters["objects_min10"] = static_cast<double>(world.ObjectCount());
                }
                minute.clear();
            }
        }
        if (minutes < 10) return state.SkipWithError("the scribble ended before ten minutes");
    }
}

// One row per scene, registered from the table.
const bool kTenSecondRows = [] {
    for (const TimedScene& t : kTimedScenes) {
        benchmark::RegisterBenchmark(
            (std::string("TenSecondsDrawn/") + t.name).c_str(),
            [t](benchmark::State& s) { TenSeconds(s, t.scene, t.script, InScene, t.fromRound ? t.scene : ""); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        if (std::string(t.name) == "living_room")
            benchmark::RegisterBenchmark("TenSecondsDrawn/celebration", TenSecondsCelebration)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
// Every way into a scene that a round takes, and back.
constexpr std::pair<const char*, const char*> kSwitches[][2] = {
    {{"entrance_to_selection", kEntrance}, {"", kSelection}},
    {{"selection_to_living_room", kSelection}, {"", kLivingRoom}},
    {{"living_room_to_selection", kLivingRoom}, {"", kSelection}},
    {{"selection_to_entrance", kSelection}, {"", kEntrance}},
    {{"selection_to_bedroom_hub", kSelection}, {"", "整理房间入口"}},
    {{"bedroom_hub_to_quilt", "整理房间入口"}, {"", "叠被子"}},
    {{"bedroom_hub_to_drawer", "整理房间入口"}, {"", "整理抽屉"}},
    {{"selection_to_laundry", kSelection}, {"", "洗衣服"}},
    {{"laundry_to_hanging", "洗衣服"}, {"", "晾衣服"}},
    {{"hanging_to_ironing", "晾衣服"}, {"", "烫叠衣服"}},
    {{"selection_to_toilet", kSelection}, {"", "清洁厕所"}},
    {{"entrance_to_basketball", kEntrance}, {"", "投篮游戏"}},
    {{"entrance_to_pill_runner", kEntrance}, {"", "药丸小游戏"}},
    {{"entrance_to_penguin", kEntrance}, {"", "保护企鹅"}},
};
const bool kSwitchRows = [] {
    for (const auto& sw : kSwitches) {
        const char* from = sw[0].second;
        const char* to = sw[1].second;
        benchmark::RegisterBenchmark((std::string("ColdSwitch/") + sw[0].first).c_str(),
                                     [from, to](benchmark::State& s) { ColdSwitch(s, from, to); })
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SwitchBehindLoadingScreen/") + sw[0].first).c_str(),
                                     [from, to](benchmark::State& s) { SwitchBehindLoadingScreen(s, from, to); })
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
BENCHMARK(StartToFirstDrawnEntranceFrame)->ArgName("kept")->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TenMinuteScribble)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The game's own scenes against the frame budgets: one simulated frame (everything but drawing), one
// frame drawn off-screen by the software renderer at 1280 x 720, and a scene switch's own work (reading
// the scene file and building its objects). Each scene is first run for six seconds, so that openings,
// cartoons and first tweens are under way and every picture has been rasterised once.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/RenderSystem.h"
#include "game/chores/rooms/PenShui.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/games/penguin/PFDarkCloudsCtrl.h"
#include "game/games/penguin/PFMgr.h"
#include "game/games/penguin/PFOnClickCtrl.h"
#include "game/games/penguin/PFShapeCtrl.h"
#include "game/games/penguin/PFTipsUI.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A world set up as the headless game sets it up: off-screen drawing on request, recorded sound.
struct GameWorld {
    GameWorld() {
        eng::Log::Clear();
        eng::Journal::Clear();
        eng::Screen::Reset();
        world = std::make_unique<eng::World>();
        eng::RenderConfig rc;
        rc.headless = true;
        render = &world->InstallSys(std::make_unique<eng::RenderSystem>(rc));
        eng::AudioConfig ac;
        ac.backend = eng::AudioBackendKind::Recording;
        world->InstallSys(std::make_unique<eng::AudioSystem>(ac));
    }
    // Loads the scene and plays it for seconds; false when it cannot be loaded.
    bool Open(const std::string& scene, float seconds = 6.0f) {
        if (!world->LoadSceneNow(scene)) return false;
        for (float t = 0; t < seconds; t += kFrame) world->Step(kFrame);
        render->DrawFrame(*world);
        return true;
    }
    std::unique_ptr<eng::World> world;
    eng::RenderSystem* render = nullptr;
};

void SceneSimulation(benchmark::State& state, const char* scene) {
    GameWorld g;
    if (!g.Open(scene)) return state.SkipWithError("scene did not load");
    for (auto _ : state) g.world->Step(kFrame);
    state.counters["objects"] = static_cast<double>(g.world->ObjectCount());
}

void SceneDraw(benchmark::State& state, const char* scene) {
    GameWorld g;
    if (!g.Open(scene)) return state.SkipWithError("scene did not load");
    for (auto _ : state) g.render->DrawFrame(*g.world);
    state.counters["drawCalls"] = g.render->LastDrawCalls();
}

void SceneSwitch(benchmark::State& state, const char* scene) {
    GameWorld g;
    if (!g.Open(scene, 0)) return state.SkipWithError("scene did not load");
    for (auto _ : state) {
        g.world->LoadSceneNow(scene);
        g.world->Step(kFrame);
    }
}

// The toilet while it is rinsed: the physics step is 0.005 s (three or four steps a 60 fps frame) and
// the hose's water runs. Skipped when the scene does not reach the fine step.
bool OpenToiletRinsing(GameWorld& g) {
    if (!g.Open("清洁厕所")) return false;
    MessageCenter::DispatchMessage(Msg::kBrushedToilet, nullptr);
    if (auto* hose = g.world->FindComponent<PenShui>(); hose && hose->_particle) hose->_particle->Play();
    for (float t = 0; t < 1.0f; t += kFrame) g.world->Step(kFrame);
    g.render->DrawFrame(*g.world);
    return g.world->Time().fixedDeltaTime == 0.005f;
}

void ToiletRinsingSimulation(benchmark::State& state) {
    GameWorld g;
    if (!OpenToiletRinsing(g)) return state.SkipWithError("the toilet did not reach rinsing at 0.005 s");
    for (auto _ : state) g.world->Step(kFrame);
    state.counters["objects"] = static_cast<double>(g.world->ObjectCount());
    state.counters["fixedStep"] = g.world->Time().fixedDeltaTime;
}

void ToiletRinsingDraw(benchmark::State& state) {
    GameWorld g;
    if (!OpenToiletRinsing(g)) return state.SkipWithError("the toilet did not reach rinsing at 0.005 s");
    for (auto _ : state) {
        g.world->Step(kFrame);
        g.render->DrawFrame(*g.world);
    }
    state.counters["drawCalls"] = g.render->LastDrawCalls();
}

// The runner's frame while the ball rolls (the six seconds of Open leave it waiting at the tip area):
// a tap on the play field sets it off, then three seconds of running, simulated and drawn.
void PillRunning(benchmark::State& state) {
    GameWorld g;
    if (!g.Open("药丸小游戏", 1.0f)) return state.SkipWithError("scene did not load");
    auto& input = g.world->Sys<eng::InputSystem>();
    input.InjectPointer(0, eng::PointerAction::Down, {400, 360});
    g.world->Step(kFrame);
    input.InjectPointer(0, eng::PointerAction::Up, {400, 360});
    g.world->Step(kFrame);
    for (float t = 0; t < 1.0f; t += kFrame) g.world->Step(kFrame);
    for (auto _ : state) {
        g.world->Step(kFrame);
        g.render->DrawFrame(*g.world);
    }
    state.counters["objects"] = static_cast<double>(g.world->ObjectCount());
}

// From nothing to the first drawn entrance frame, as the game starts.
void StartToFirstEntranceFrame(benchmark::State& state) {
    for (auto _ : state) {
        GameWorld g;
        if (!g.world->LoadSceneNow("游戏入口")) return state.SkipWithError("scene did not load");
        g.world->Step(kFrame);
        g.render->DrawFrame(*g.world);
    }
}

// The penguin puzzle at its busiest: the largest level (the fifteenth, five shapes) with every shape
// dropped where its solution puts it and settled, and the sun raining. The sun is held in the sky
// (moved back before it would leave) so every measured frame rains.
bool OpenPenguinRain(GameWorld& g) {
    auto& store = eng::KeyValueStore::Main();
    store.SetInt("PFLevelIndex", 14);
    for (const char* kind : {"三角形", "圆形", "木桶", "装鱼桶", "长方形"}) store.SetInt(kind, 1);
    PFTipsUI::Tips1 = PFTipsUI::Tips2 = PFTipsUI::Tips3 = true;
    MessageCenter::ClearMsgListener();
    if (!g.world->LoadSceneNow("保护企鹅")) return false;
    const eng::Vec2 places[] = {{-1.6f, 2}, {1.6f, 2}, {0, 2}, {8.8f, 2}, {6.5f, 2}};
    float t = 0;
    for (const eng::Vec2 p : places) {
        PFOnClickCtrl* hand = PFMgr::Instance ? PFMgr::Instance->_onClickScr.Get() : nullptr;
        for (; t < 30 && !(hand && hand->_isOnClick); t += kFrame) g.world->Step(kFrame);
        if (!hand || !hand->_shape) return false;
        hand->_shape->GetTransform().SetPosition({p.x, p.y, 0});
        g.world->Step(kFrame);
        hand->Whereabouts();
    }
    // Settled, the sun delay (1.5 s), its 3 s start and a few seconds of rain.
    for (float s = 0; s < 8; s += kFrame) g.world->Step(kFrame);
    g.render->DrawFrame(*g.world);
    return g.world->FindComponent<PFDarkCloudsCtrl>() != nullptr;
}

void KeepTheSunUp(GameWorld& g) {
    if (auto* sun = g.world->FindComponent<PFDarkCloudsCtrl>()) {
        eng::Vec3 p = sun->GetTransform().Position();
        if (p.x > 12) sun->GetTransform().SetPosition({-12, p.y, p.z});
    }
}

void PenguinRainSimulation(benchmark::State& state) {
    GameWorld g;
    if (!OpenPenguinRain(g)) return state.SkipWithError("the penguin level did not reach the rain");
    for (auto _ : state) {
        g.world->Step(kFrame);
        KeepTheSunUp(g);
    }
    state.counters["objects"] = static_cast<double>(g.world->ObjectCount());
}

void PenguinRainDraw(benchmark::State& state) {
    GameWorld g;
    if (!OpenPenguinRain(g)) return state.SkipWithError("the penguin level did not reach the rain");
    for (auto _ : state) g.render->DrawFrame(*g.world);
    state.counters["drawCalls"] = g.render->LastDrawCalls();
}

#define LH_SCENE_BENCHMARKS(tag, scene)                                            \
    BENCHMARK_CAPTURE(SceneSimulation, tag, scene)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(SceneDraw, tag, scene)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(SceneSwitch, tag, scene)->Unit(benchmark::kMillisecond)->Iterations(20)

LH_SCENE_BENCHMARKS(entrance, "游戏入口");
LH_SCENE_BENCHMARKS(selection, "关卡选择");
LH_SCENE_BENCHMARKS(living_room, "清洁客厅");
LH_SCENE_BENCHMARKS(laundry, "洗衣服");
LH_SCENE_BENCHMARKS(hanging, "晾衣服");
LH_SCENE_BENCHMARKS(ironing, "烫叠衣服");
LH_SCENE_BENCHMARKS(bedroom_hub, "整理房间入口");
LH_SCENE_BENCHMARKS(quilt, "叠被子");
LH_SCENE_BENCHMARKS(drawer, "整理抽屉");
LH_SCENE_BENCHMARKS(pill_runner, "药丸小游戏");
LH_SCENE_BENCHMARKS(basketball, "投篮游戏");
LH_SCENE_BENCHMARKS(loading, "SceneLoading");
LH_SCENE_BENCHMARKS(toilet, "清洁厕所");
BENCHMARK(ToiletRinsingSimulation)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToiletRinsingDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(PillRunning)->Unit(benchmark::kMillisecond)->Iterations(180);
LH_SCENE_BENCHMARKS(penguin, "保护企鹅");
BENCHMARK(PenguinRainSimulation)->Unit(benchmark::kMicrosecond);
BENCHMARK(PenguinRainDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstEntranceFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

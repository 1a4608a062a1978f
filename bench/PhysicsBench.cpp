// Steps 500 dynamic boxes falling onto a floor and piling up; reports the median time of one physics
// step (PhysicsSystem::OnPhysicsStep: sync, Box2D, write-back, events) over the run.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr int kBoxes = 500;
// At 0.02 seconds a step, this simulates six seconds.
constexpr int kStepsPerRun = 300;

void BuildPile(eng::World& world) {
    eng::Object& floor = world.CreateObject("Floor");
    floor.AddComponent<eng::BoxCollider2D>()->size = {60, 1};
    for (int i = 0; i < kBoxes; ++i) {
        eng::Object& box = world.CreateObject("Box");
        // 20 columns and 25 rows, both 1.2 apart, leave gaps between the 0.8 wide boxes at the
        // start. Odd rows are shifted by 0.1, so boxes do not land squarely on each other. Box 45
        // is column 5 of row 2: x = -12 + 6 = -6, y = 2 + 2.4 = 4.4.
        box.GetTransform().SetPosition({-12.0f + 1.2f * (i % 20) + 0.1f * ((i / 20) % 2), 2.0f + 1.2f * (i / 20), 0});
        box.AddComponent<eng::Rigidbody2D>();
        box.AddComponent<eng::BoxCollider2D>()->size = {0.8f, 0.8f};
    }
}

void BM_Physics500BoxesStep(benchmark::State& state) {
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        // Samples start afresh with each new world, so the counters set below describe the last
        // iteration only.
        micros.clear();
        eng::World world;
        BuildPile(world);
        auto& physics = eng::PhysicsSystem::Of(world);
        physics.OnPhysicsStep(world, 0.02f); // builds the bodies; not timed
        state.ResumeTiming();
        for (int s = 0; s < kStepsPerRun; ++s) {
            auto t0 = std::chrono::steady_clock::now();
            physics.OnPhysicsStep(world, 0.02f);
            auto t1 = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        state.PauseTiming();
        std::sort(micros.begin(), micros.end());
        // The samples are sorted by now: of 300, index 150 is the median and index 270 the 90th
        // percentile.
        state.counters["median_step_us"] = micros[micros.size() / 2];
        state.counters["p90_step_us"] = micros[micros.size() * 9 / 10];
        state.counters["min_step_us"] = micros.front();
        state.ResumeTiming();
    }
    // One item is one timed step: 3 iterations of 300 make 900.
    state.SetItemsProcessed(state.iterations() * kStepsPerRun);
}
BENCHMARK(BM_Physics500BoxesStep)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

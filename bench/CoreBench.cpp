// The cost of the object model: one simulated frame with 1,000 objects, each with two components that
// run every frame.
#include <benchmark/benchmark.h>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "support/TestWorld.h"

namespace {

class Drifter : public eng::Component {
    ENG_COMPONENT(Drifter)
    float speed = 0.1f;
    void Update() override {
        auto& t = GetTransform();
        eng::Vec3 p = t.LocalPosition();
        p.x += speed * GetWorld().DeltaTime();
        // Items created past x = 5 wrap on their first update, and x stays bounded however many
        // iterations run.
        if (p.x > 5) p.x = -5;
        t.SetLocalPosition(p);
    }
};
ENG_REGISTER(Drifter);

// Writes the rotation while Drifter writes the position, so each item's transform changes twice a
// frame.
class Spinner : public eng::Component {
    ENG_COMPONENT(Spinner)
    float degreesPerSecond = 30;
    void Update() override { GetTransform().Rotate({0, 0, degreesPerSecond * GetWorld().DeltaTime()}); }
};
ENG_REGISTER(Spinner);

void BM_FrameWith1000Objects(benchmark::State& state) {
    eng::test::TestWorld tw;
    for (int i = 0; i < 1000; ++i) {
        eng::Object& o = tw.Create("Item" + std::to_string(i));
        // A grid ten wide with rows 0.1 apart: i = 237 gives x = 7 and y = 2.3.
        o.GetTransform().SetLocalPosition({static_cast<float>(i % 10), static_cast<float>(i / 10) * 0.1f, 0});
        o.AddComponent<Drifter>();
        o.AddComponent<Spinner>();
    }
    // One step outside the timing keeps first-frame work out of the result.
    tw.Step();
    for (auto _ : state) tw.Step();
    state.counters["objects"] = static_cast<double>(tw->ObjectCount());
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTenChildObject(benchmark::State& state) {
    eng::test::TestWorld tw;
    eng::Object& original = tw.Create("Original");
    for (int i = 0; i < 10; ++i) tw.Create("Child" + std::to_string(i), &original).AddComponent<Spinner>();
    // Each copy is destroyed in the iteration that made it. The time covers the copy, the
    // destruction and a whole frame, in which the original's ten spinners run too.
    for (auto _ : state) {
        eng::Object* copy = tw->Instantiate(original);
        tw->Destroy(*copy);
        tw.Step();
    }
}
BENCHMARK(BM_InstantiateTenChildObject)->Unit(benchmark::kMicrosecond);

} // namespace

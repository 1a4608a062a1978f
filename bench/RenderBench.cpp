// Drawing cost with the software renderer off-screen at 1280 x 720: a full frame of 100 SVG sprites
// (30 of them turned) and two lines of text, against a frame that only clears.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

struct Scene {
    Scene() {
        eng::Screen::Reset();
        world = std::make_unique<eng::World>();
        eng::RenderConfig cfg;
        cfg.drawEveryFrame = true;
        render = &world->InstallSys(std::make_unique<eng::RenderSystem>(cfg));
        eng::Object& cam = world->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<eng::Camera>()->backgroundColor = eng::Color::Hex(0xD4F1FC);
    }
    std::unique_ptr<eng::World> world;
    eng::RenderSystem* render = nullptr;
};

void RenderClearOnly(benchmark::State& state) {
    Scene s;
    s.render->DrawFrame(*s.world);
    for (auto _ : state) s.render->DrawFrame(*s.world);
}
BENCHMARK(RenderClearOnly)->Unit(benchmark::kMillisecond);

void RenderFullFrame(benchmark::State& state) {
    Scene s;
    static const char* kSprites[] = {"Sprites/shared/button_round_green",
                                     "Sprites/shared/icon_star",
                                     "Sprites/shared/star",
                                     "Sprites/shared/button_round_coral",
                                     "Sprites/shared/icon_home",
                                     "Sprites/shared/coin",
                                     "Sprites/shared/sparkle",
                                     "Sprites/shared/button_round_blue"};
    for (int i = 0; i < 100; ++i) {
        eng::Object& o = s.world->CreateObject("Sprite" + std::to_string(i));
        // A 10 x 10 grid over the 19.2 x 10.8 unit view, overlapping a little.
        o.GetTransform().SetPosition({-8.6f + (i % 10) * 1.9f, -4.6f + (i / 10) * 1.0f, 0});
        if (i % 10 < 3) o.GetTransform().SetLocalEuler({0, 0, 15.0f + i * 7.0f}); // 30 turned
        auto* sr = o.AddComponent<eng::SpriteRenderer>();
        sr->sprite = kSprites[i % 8];
        sr->sortingOrder = i % 4;
    }
    const char* kTexts[] = {"小帮手 来帮忙！", "Little Helpers: tap the star!"};
    for (int i = 0; i < 2; ++i) {
        eng::Object& o = s.world->CreateObject("Text" + std::to_string(i));
        o.GetTransform().SetPosition({0, 3.5f - i * 1.2f, 0});
        auto* t = o.AddComponent<eng::TextMesh>();
        t->text = kTexts[i];
        t->fontSize = 80;
        t->color = eng::Color::Hex(0x4A2C2A);
        t->sortingOrder = 10;
    }
    s.render->DrawFrame(*s.world); // rasterise everything once
    for (auto _ : state) s.render->DrawFrame(*s.world);
    state.counters["drawCalls"] = s.render->LastDrawCalls();
}
BENCHMARK(RenderFullFrame)->Unit(benchmark::kMillisecond);

} // namespace

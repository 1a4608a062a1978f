// Drawing cost with the software renderer off-screen at 1280 x 720: a full frame of 100 SVG sprites
// (30 of them turned) and two lines of text, against a frame that only clears; and a zoomed background
// stretched to the output, by SDL and by the row-at-a-time stretch; and a room's background rasterised.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include <benchmark/benchmark.h>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/core/BuildPaths.h"
#include "engine/render/PixelStretch.h"
#include "engine/render/SvgPicture.h"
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

// A 1680 x 960 background, a part of it (zoomed in by a third) stretched to 1280 x 720.
void StretchBackground(benchmark::State& state) {
    const bool ours = state.range(0) == 1;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 1680, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<uint32_t*>(picture->pixels);
    for (int i = 0; i < 1680 * 960; ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    SDL_Rect from{200, 120, 960, 540}, to{0, 0, 1280, 720};
    eng::pixels::Stretch stretch;
    for (auto _ : state) {
        if (!ours) {
            SDL_SoftStretchLinear(picture, &from, out, &to);
            continue;
        }
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(picture->pixels) + from.y * picture->pitch) + from.x;
        stretch.Begin(src, picture->pitch, from.w, from.h, to.w, to.h, 0, to.w);
        for (int y = 0; y < to.h; ++y) stretch.Row(y, reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch));
    }
    benchmark::DoNotOptimize(out->pixels);
    SDL_FreeSurface(out);
    SDL_FreeSurface(picture);
}
BENCHMARK(StretchBackground)->ArgName("ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The living room's background at the size a 1280 x 720 window draws it, on one thread.
void RasteriseRoomBackground(benchmark::State& state) {
    std::ifstream in(eng::BuiltAssetsDir() / "sprites/keting/room_background.svg", std::ios::binary);
    const auto picture = eng::SvgPicture::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!picture) {
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) SDL_FreeSurface(picture->Rasterise(1680, 960));
}
BENCHMARK(RasteriseRoomBackground)->Unit(benchmark::kMillisecond);

} // namespace

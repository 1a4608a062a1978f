#include "app/Presentation.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Options.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolders.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/RenderSystem.h"

Presentation::Presentation(eng::World& world, const Options& options) : m_world(world), m_headless(options.headless) {
    eng::RenderConfig rc;
    rc.headless = options.headless;
    rc.drawEveryFrame = options.drawEveryFrame;
    rc.width = options.width;
    rc.height = options.height;
    auto& store = eng::KeyValueStore::Main();
    if (!options.headless && !options.sizeGiven && store.HasKey(kWindowWidthKey) && store.HasKey(kWindowHeightKey)) {
        // The size the window had when the game was last closed, within reason.
        rc.width = std::clamp(store.GetInt(kWindowWidthKey), 320, 8192);
        rc.height = std::clamp(store.GetInt(kWindowHeightKey), 240, 8192);
    }
    rc.title = "小帮手 Little Helpers";
    // A window remembers what each scene's first frame rasterised, for the loading screen of its next visit.
    if (!options.headless) rc.rasterManifest = eng::DataFolders::UserData() / "cache" / "first-frames.json";
    if (!options.firstFrames.empty()) rc.rasterManifest = options.firstFrames;
#ifndef __EMSCRIPTEN__
    // And keeps its first frame's rasters, so the next start shows the first screen without making them
    // (not in a browser, whose saved files live in memory).
    if (!options.headless) rc.rasterStore = eng::DataFolders::UserData() / "cache" / "rasters";
#endif
    if (!options.keptRasters.empty()) rc.rasterStore = options.keptRasters;
    auto& render = world.InstallSys(std::make_unique<eng::RenderSystem>(rc));
    m_ok = render.Ok();
    if (!m_ok) eng::Log::Error("could not make a window or an off-screen surface to draw on");
    if (m_ok && !render.IsHeadless() && store.GetInt(kFullscreenKey) == 1) render.SetFullscreen(true);
    eng::AudioConfig ac;
    ac.backend = options.headless ? eng::AudioBackendKind::Recording : eng::AudioBackendKind::Mixer;
    world.InstallSys(std::make_unique<eng::AudioSystem>(ac));
}

Presentation::~Presentation() {
    auto* render = m_world.FindSys<eng::RenderSystem>();
    if (!render || render->IsHeadless() || render->IsFullscreen()) return;
    const auto [w, h] = render->WindowSize();
    if (w <= 0 || h <= 0) return;
    auto& store = eng::KeyValueStore::Main();
    store.SetInt(kWindowWidthKey, w);
    store.SetInt(kWindowHeightKey, h);
}

void Presentation::AfterFrame() {
    if (m_headless) return;
    auto* render = m_world.FindSys<eng::RenderSystem>();
    auto* input = m_world.FindSys<eng::InputSystem>();
    if (!render || render->IsHeadless() || !input || !input->GetKeyDown("F11")) return;
    const bool on = !render->IsFullscreen();
    if (render->SetFullscreen(on)) eng::KeyValueStore::Main().SetInt(kFullscreenKey, on ? 1 : 0);
}

bool Presentation::Screenshot(const std::filesystem::path& file) {
    auto* render = m_world.FindSys<eng::RenderSystem>();
    if (!render || !render->SaveScreenshot(file)) {
        eng::Log::Error("could not write screenshot " + file.string());
        return false;
    }
    return true;
}

void Presentation::Pace() {
    auto* render = m_world.FindSys<eng::RenderSystem>();
    if (m_headless || !render || render->WaitsForDisplay()) {
        // The renderer already waits for the display; this only keeps the loop from spinning a core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // A window whose frames do not wait (the software renderer) is held to 60 frames a second.
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    const auto now = Clock::now();
    if (m_nextFrame > now) std::this_thread::sleep_until(m_nextFrame);
    m_nextFrame = std::max(now, m_nextFrame) + kFrame;
}

bool Presentation::DisplayAvailable() { return eng::RenderSystem::DisplayAvailable(); }

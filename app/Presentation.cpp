#include "app/Presentation.h"

#include <chrono>
#include <thread>

#include "app/Options.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

Presentation::Presentation(eng::World& world, const Options& options) : m_world(world), m_headless(options.headless) {
    eng::RenderConfig rc;
    rc.headless = options.headless;
    rc.drawEveryFrame = options.drawEveryFrame;
    rc.width = options.width;
    rc.height = options.height;
    rc.title = "小帮手 Little Helpers";
    auto& render = world.InstallSys(std::make_unique<eng::RenderSystem>(rc));
    m_ok = render.Ok();
    if (!m_ok) eng::Log::Error("could not make a window or an off-screen surface to draw on");
    eng::AudioConfig ac;
    ac.backend = options.headless ? eng::AudioBackendKind::Recording : eng::AudioBackendKind::Mixer;
    world.InstallSys(std::make_unique<eng::AudioSystem>(ac));
}

Presentation::~Presentation() = default;

bool Presentation::Screenshot(const std::filesystem::path& file) {
    auto* render = m_world.FindSys<eng::RenderSystem>();
    if (!render || !render->SaveScreenshot(file)) {
        eng::Log::Error("could not write screenshot " + file.string());
        return false;
    }
    return true;
}

void Presentation::Pace() {
    // With vsync the renderer already waits for the display; this only keeps a window without vsync
    // from spinning a core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool Presentation::DisplayAvailable() { return eng::RenderSystem::DisplayAvailable(); }

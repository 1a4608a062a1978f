#include "app/Presentation.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Presentation::Presentation(eng::World& world, const Options& options) : m_world(world), m_headless(options.headless) {}

Presentation::~Presentation() = default;

bool Presentation::Screenshot(const std::filesystem::path& file) {
    eng::Log::Error("cannot write " + file.string() + ": this build draws nothing yet");
    return false;
}

void Presentation::Pace() { std::this_thread::sleep_for(std::chrono::milliseconds(16)); }

bool Presentation::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace eng::test {

/// A headless world for tests: fresh log, journal and screen (1280 x 720), fixed frame time, pointer
/// input injected through the same input system live input uses.
class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(WorldConfig config = {});
    ~TestWorld();

    World& world() { return *m_world; }
    World* operator->() { return m_world.get(); }

    /// Runs frames of a fixed duration (default 1/60 s).
    void Step(int frames = 1, float seconds = kFrame);
    /// Runs frames of kFrame until at least seconds of unscaled time have passed.
    void StepSeconds(float seconds);

    Object& Create(std::string name, Object* parent = nullptr) { return m_world->CreateObject(std::move(name), parent); }
    /// Loads a scene given inline, at once.
    bool Load(const nlohmann::json& scene, const std::string& name = "Test") { return m_world->LoadSceneFromJson(scene, name); }

    // Pointer input in screen pixels (origin bottom-left); each call queues for the next frame.
    void PointerDown(Vec2 screen, int finger = 0);
    void PointerMove(Vec2 screen, int finger = 0);
    void PointerUp(Vec2 screen, int finger = 0);
    /// Down, one frame, up, one frame.
    void Tap(Vec2 screen, int finger = 0);

private:
    std::unique_ptr<World> m_world;
};

} // namespace eng::test

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ParticleCurves.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

/// Where particles live once emitted: in the emitter's space (they follow it) or in the world.
enum class ParticleSpace { Local, World };

} // namespace eng

ENG_ENUM_NAMES(eng::ParticleSpace, "Local", "World")

namespace eng {

/// Emits, moves and draws small sprites. Emission runs on scaled time in the frame callbacks; every
/// random choice comes from the world's seeded random source, so a seed repeats a run exactly.
/// Particles live in a pool sized by maxParticles: steady play allocates nothing.
class ParticleSystem : public Renderer {
    ENG_COMPONENT(ParticleSystem)
    /// Start playing whenever the component becomes enabled on an active object; default true.
    bool playOnAwake = true;
    /// Start a new cycle when one ends; default true.
    bool looping = true;
    /// Length of a cycle in seconds; default 5.
    float duration = 5;
    /// Most particles alive at once; emission beyond it is dropped. Default 200.
    int maxParticles = 200;
    /// Particles per second while playing; default 10.
    float emissionRate = 10;
    /// Extra particles at fixed times of each cycle.
    std::vector<ParticleBurst> bursts;
    /// Lifetime in seconds, a uniform pick in [x, y]; default (1, 1).
    Vec2 lifetime{1, 1};
    /// Start speed in world units per second, a uniform pick in [x, y]; default (2, 2).
    Vec2 startSpeed{2, 2};
    /// Direction of emission in degrees in the emitter's space, counter-clockwise from +x; default 90 (up).
    float direction = 90;
    /// Full width of the cone of directions in degrees around direction (360: all round); default 30.
    float coneAngle = 30;
    /// Particles start anywhere within this radius (world units) of the emitter; default 0.
    float shapeRadius = 0;
    /// Multiple of 9.81 units/s^2 of downward pull; default 0.
    float gravityModifier = 0;
    /// Start size in world units, a uniform pick in [x, y]; default (0.2, 0.2).
    Vec2 startSize{0.2f, 0.2f};
    /// Size multiplier over life (time 0..1); empty is 1.
    std::vector<CurveKey> sizeOverLifetime;
    /// Start colour; default white.
    Color startColor = Color::White();
    /// Colour multiplier over life (time 0..1); empty is white.
    std::vector<GradientKey> colorOverLifetime;
    /// Resource path of the particle sprite; empty (default) draws a soft round dot.
    std::string sprite;
    /// Local (default): particles follow the emitter. World: they stay where they were emitted.
    ParticleSpace simulationSpace = ParticleSpace::Local;

    static void Reflect(TypeBuilder<ParticleSystem>& b);

    /// Starts (or restarts) a cycle from its beginning; particles already alive go on.
    void Play();
    /// Stops emitting; particles alive finish their lives. IsPlaying is false from now on.
    void Stop();
    /// Removes every particle at once.
    void Clear();
    /// Playing: emitting, or a finished non-looping cycle still has particles alive.
    bool IsPlaying() const { return m_playing; }
    /// Emits count particles now, playing or not.
    void Emit(int count);
    /// Particles alive now.
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    /// Particles emitted since creation (tests).
    int64_t TotalEmitted() const { return m_totalEmitted; }
    /// Particles that could not be emitted because the pool was full (tests).
    int64_t Dropped() const { return m_dropped; }
    /// Pool capacity (tests: steady play keeps it).
    size_t PoolCapacity() const { return m_particles.capacity(); }
    /// Seconds into the current cycle.
    float CycleTime() const { return static_cast<float>(m_cycleTime); }

    /// Advances the simulation by dt seconds (the frame callback calls it with the scaled frame time).
    void Simulate(float dt);

    void Update() override;
    void Render(RenderContext& context) override;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    struct Particle {
        Vec2 position; // emitter space or world, as simulationSpace
        Vec2 velocity;
        float age;
        float life;
        float size;
    };
    void EnsurePool();
    void EmitOne();
    void FireBursts(double from, double to);
    std::vector<Particle> m_particles;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
    bool m_playing = false;
    bool m_emitting = false;
    double m_cycleTime = 0;
    double m_emitCarry = 0;
    int64_t m_totalEmitted = 0;
    int64_t m_dropped = 0;
    std::shared_ptr<const Sprite> m_sprite;
    std::string m_spritePath;
    bool m_spriteResolved = false;
};

} // namespace eng

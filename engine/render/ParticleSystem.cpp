/*
 * Simulates and draws a pool of short-lived sprites. Each Simulate step ages and moves the live
 * particles, then turns the elapsed time into a steady stream plus scheduled bursts; both end in
 * EmitOne, which enforces the pool limit. Render turns the survivors into one quad each and leaves
 * the simulation state alone. The vertex and index arrays persist between frames and are sized by
 * EnsurePool. m_playing and m_emitting are separate because a finished one-shot cycle still has
 * particles to age.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

ENG_REGISTER_DERIVED(ParticleSystem, Renderer);

namespace {
constexpr float kGravity = 9.81f;
// Upper bound on the pool whatever maxParticles says; at this limit EnsurePool reserves 400000
// vertices and builds 600000 indices.
constexpr int kPoolLimit = 100000;
constexpr int kDotSize = 64;

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Rotate(Vec2 v, float deg) {
    const float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Clamping first keeps products of bright colours from wrapping in the byte; 0.5 gives 127.5,
// rounded to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// Builds a white dot whose shape is only in its alpha, so the vertex colour alone decides the
// tint. Returns null if SDL cannot create the surface.
SDL_Surface* MakeDot() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    const float c = (kDotSize - 1) * 0.5f;
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            // The centre lies between pixels at 31.5 and the distance is divided by 32, so alpha
            // fades out at the picture's edge and the corners, at about 1.39, clamp to
            // transparent.
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
            const float a = Clamp01(1.0f - d);
            const float soft = a * a * (3 - 2 * a); // smooth falloff to the rim
            // pitch counts bytes, so it is divided by 4 to index 32-bit pixels.
            px[y * (s->pitch / 4) + x] = (static_cast<Uint32>(std::lround(soft * 255)) << 24) | 0xFFFFFFu;
        }
    return s;
}
} // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& b) {
    b.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("direction", &ParticleSystem::direction)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("simulationSpace", &ParticleSystem::simulationSpace);
    b.Op("Play", &ParticleSystem::Play).Op("Stop", &ParticleSystem::Stop).Op("Clear", &ParticleSystem::Clear);
    b.Op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::EngineEnable() {
    Renderer::EngineEnable();
    EnsurePool();
    if (playOnAwake) Play();
}

// clear() keeps the vector's capacity, so enabling again needs no new allocation. With playOnAwake
// off the system then stays stopped until Play is called.
void ParticleSystem::EngineDisable() {
    Renderer::EngineDisable();
    m_playing = m_emitting = false;
    m_particles.clear();
}

// Only grows: lowering maxParticles keeps the memory, and a negative value counts as 0. Indices
// depend on the slot number alone, so they are written once and reused each frame; quad 1, for
// example, gets 4, 5, 6, 4, 6, 7.
void ParticleSystem::EnsurePool() {
    const size_t cap = static_cast<size_t>(std::clamp(maxParticles, 0, kPoolLimit));
    if (m_particles.capacity() < cap) m_particles.reserve(cap);
    if (m_vertices.capacity() < cap * 4) m_vertices.reserve(cap * 4);
    if (m_indices.size() < cap * 6) {
        m_indices.reserve(cap * 6);
        for (size_t i = m_indices.size() / 6; i < cap; ++i) {
            const int v = static_cast<int>(i * 4);
            for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(v + k);
        }
    }
}

void ParticleSystem::Play() {
    EnsurePool();
    m_playing = m_emitting = true;
    m_cycleTime = 0;
    m_emitCarry = 0;
}

void ParticleSystem::Stop() { m_playing = m_emitting = false; }

void ParticleSystem::Clear() { m_particles.clear(); }

// Leaves the playing flags alone; Simulate ages particles whether or not the system plays, so a
// manual burst still lives out its life. A count of zero or less emits nothing.
void ParticleSystem::Emit(int count) {
    EnsurePool();
    for (int i = 0; i < count; ++i) EmitOne();
}

// The order of the random draws (angle, speed, offset, life, size) is part of a seed's result:
// adding or moving one changes every later pick from the shared source. A dropped particle returns
// before drawing any.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(m_particles.size()) >= std::min(maxParticles, kPoolLimit)) {
        ++m_dropped;
        return;
    }
    Random& rng = GetWorld().Rng();
    Particle p{};
    const float angle = direction + rng.Float(-coneAngle * 0.5f, coneAngle * 0.5f);
    const float speed = rng.Float(std::min(startSpeed.x, startSpeed.y), std::max(startSpeed.x, startSpeed.y));
    Vec2 offset;
    if (shapeRadius > 0) {
        // The square root spreads points evenly over the disc's area; without it they would crowd
        // the centre. With radius 2, a pick of 0.25 gives r = 1, and a quarter of the area does
        // lie within half the radius.
        const float r = shapeRadius * std::sqrt(rng.Value());
        offset = Rotate({r, 0}, rng.Float(0, 360));
    }
    p.velocity = Rotate({speed, 0}, angle);
    p.position = offset;
    // World particles take the emitter's position and rotation once, here; local ones stay
    // unrotated and get the whole transform at draw time.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = GetTransform();
        const float rot = t.RotationZ();
        p.velocity = Rotate(p.velocity, rot);
        p.position = t.Position().XY() + Rotate(offset, rot);
    }
    // The floor keeps life above zero, since Render divides age by it.
    p.life = std::max(1e-3f, rng.Float(std::min(lifetime.x, lifetime.y), std::max(lifetime.x, lifetime.y)));
    p.size = rng.Float(std::min(startSize.x, startSize.y), std::max(startSize.x, startSize.y));
    m_particles.push_back(p);
    ++m_totalEmitted;
}

// The range includes from but not to, so consecutive steps that share a boundary fire a burst on
// it once.
void ParticleSystem::FireBursts(double from, double to) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleSystem::Update() { Simulate(GetWorld().DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // maxParticles may have been raised since the last step; growing here avoids reallocating in
    // the middle of emission.
    if (m_particles.capacity() < static_cast<size_t>(std::clamp(maxParticles, 0, kPoolLimit))) EnsurePool();
    // Age and move what is alive first, so particles born this frame start at their emitter.
    if (!m_particles.empty()) {
        Vec2 gravity{0, -kGravity * gravityModifier};
        // Local velocities are in the emitter's axes, so world down is turned back by its
        // rotation: at 90 degrees the pull points along local -x.
        if (simulationSpace == ParticleSpace::Local) gravity = Rotate(gravity, -GetTransform().RotationZ());
        for (size_t i = 0; i < m_particles.size();) {
            Particle& p = m_particles[i];
            p.age += dt;
            if (p.age >= p.life) {
                // The last particle fills the gap, and i stays put so that the moved one is aged
                // in this step too. Removal is cheap but changes the drawing order.
                p = m_particles.back();
                m_particles.pop_back();
                continue;
            }
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    }
    if (m_emitting && dt > 0) {
        const double cycle = std::max(duration, 1e-3f);
        const double from = m_cycleTime;
        double to = m_cycleTime + dt;
        m_emitCarry += static_cast<double>(emissionRate) * dt;
        // Whole particles are emitted and the fraction carried on: at rate 10 and 1/60 s steps the
        // carry grows by about 0.167, giving one particle every sixth step. The small epsilon
        // stops rounding from delaying it by a step, and the max below removes the slightly
        // negative carry this can leave.
        const int n = static_cast<int>(std::floor(m_emitCarry + 1e-6));
        m_emitCarry = std::max(0.0, m_emitCarry - n);
        for (int i = 0; i < n; ++i) EmitOne();
        if (to + 1e-9 < cycle) {
            FireBursts(from, to);
            m_cycleTime = to;
        } else {
            // The step reaches the cycle's end, so it is split there: with a 5 s cycle, going from
            // 4.9 by 0.2 fires bursts in [4.9, 5) and, if looping, in [0, 0.1).
            FireBursts(from, cycle);
            if (looping) {
                to = std::fmod(to - cycle, cycle);
                FireBursts(0, to);
                m_cycleTime = to;
            } else {
                m_cycleTime = cycle;
                m_emitting = false;
            }
        }
    }
    // A one-shot cycle ends here, once its last particle is gone.
    if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

void ParticleSystem::Render(RenderContext& context) {
    if (m_particles.empty()) return;
    // The path is looked up again only when it changes; a load that gives null is not retried each
    // frame and falls back to the dot.
    if (!m_spriteResolved || m_spritePath != sprite) {
        m_spriteResolved = true;
        m_spritePath = sprite;
        m_sprite = sprite.empty() ? nullptr : Sprite::Load(sprite);
    }
    const Transform& tr = GetTransform();
    const Affine& m = tr.LocalToWorld();
    const bool local = simulationSpace == ParticleSpace::Local;
    const float ppu = context.PixelsPerUnit();
    const float scale = local ? std::fabs(tr.LossyScale().x) : 1.0f;

    // One raster for all particles, as large as the largest of them is drawn.
    float maxSize = std::max(startSize.x, startSize.y);
    float maxMul = 1;
    for (const CurveKey& k : sizeOverLifetime) maxMul = std::max(maxMul, k.value);
    // A largest size of 0.5 units at 100 pixels per unit asks for 50 pixels; the clamp bounds the
    // raster for tiny and huge particles.
    const int rasterPx = std::clamp(static_cast<int>(std::ceil(maxSize * maxMul * scale * ppu)), 4, 512);
    const Texture* tex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (m_sprite) {
        const Vec2 ts = m_sprite->TextureSize();
        const SpriteRect r = m_sprite->Rect();
        // The whole texture is scaled until the sprite's longer side is rasterPx: a 32x16 part of
        // a 256x128 texture at 64 pixels gives k = 2 and asks for 512x256.
        const float k = rasterPx / std::max(r.width, r.height);
        tex = context.Textures().Get(m_sprite->File(), std::max(1, static_cast<int>(std::lround(ts.x * k))),
                                     std::max(1, static_cast<int>(std::lround(ts.y * k))));
        u0 = r.x / ts.x;
        u1 = (r.x + r.width) / ts.x;
        // The rectangle's y counts up from the bottom while v counts down from the top, hence the
        // flip.
        v0 = 1 - (r.y + r.height) / ts.y;
        v1 = 1 - r.y / ts.y;
    } else {
        tex = context.Textures().GetGenerated("particle-dot", MakeDot);
    }
    if (!tex) return;

    m_vertices.clear();
    for (const Particle& p : m_particles) {
        const float life = p.age / p.life;
        const float half = 0.5f * p.size * EvaluateCurve(sizeOverLifetime, life) * scale * ppu;
        const Color c = startColor * EvaluateGradient(colorOverLifetime, life);
        // Skips particles under half a pixel across or fully transparent; the vertices stay
        // packed, so the shared indices still match.
        if (half < 0.25f || c.a <= 0) continue;
        const Vec2 at = context.WorldToPixel(local ? m.Apply(Vec3(p.position, 0)) : Vec3(p.position, 0));
        const Uint8 r = Channel(c.r), g = Channel(c.g), b = Channel(c.b), a = Channel(c.a);
        m_vertices.push_back({at.x - half, at.y + half, r, g, b, a, u0, v1});
        m_vertices.push_back({at.x + half, at.y + half, r, g, b, a, u1, v1});
        m_vertices.push_back({at.x + half, at.y - half, r, g, b, a, u1, v0});
        m_vertices.push_back({at.x - half, at.y - half, r, g, b, a, u0, v0});
    }
    if (m_vertices.empty()) return;
    // The smaller count keeps the draw within both arrays.
    const int quads = static_cast<int>(std::min(m_vertices.size() / 4, m_indices.size() / 6));
    if (context.DrawsAsItComes()) {
        // Frames drawn as they come: each particle as a tinted blit or stretch straight into the target,
        // several times cheaper than SDL's software triangles (screenshots keep the triangles).
        const float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
        for (int q = 0; q < quads; ++q) {
            const Vertex* v = &m_vertices[static_cast<size_t>(q) * 4];
            const Vec2 corners[4] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}, {v[3].x, v[3].y}};
            // Taken from the rounded vertex bytes, so both paths start from the same 8-bit tint.
            const Color tint{v[0].r / 255.0f, v[0].g / 255.0f, v[0].b / 255.0f, v[0].a / 255.0f};
            context.DrawTexturedQuad(*tex, u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th, corners, tint);
        }
        return;
    }
    context.DrawGeometry(tex, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(), quads * 6);
}

} // namespace eng

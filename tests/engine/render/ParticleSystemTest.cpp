/*
 * Steps a World with one ParticleSystem by hand at a fixed dt and compares its counters with sums
 * worked out beforehand, with no renderer installed. A table of emission cases runs through one
 * parameterised test, which holds lifetime and pool size out of the way so that rate, bursts and
 * cycle length alone decide the count. The separate tests then take on what the table leaves out:
 * a full pool, stopping and emitting by hand, and the end of a cycle that does not loop.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace eng {
namespace {

struct EmissionCase {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool looping;
    int frames;
    float dt;
    int64_t emitted;
};

class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(ParticleEmission, EmitsTheRateAndTheBurstsOfEachCycle) {
    const EmissionCase& c = GetParam();
    World world(WorldConfig{.seed = 42});
    auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    ps->emissionRate = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->looping = c.looping;
    // Nothing may die or be refused here: the longest case runs 2.5 s against a life of 100 s, and
    // the largest emits 30 against a pool of 1000. That is why the living particles can be
    // compared with the same number as the emitted ones.
    ps->lifetime = {100, 100};
    ps->maxParticles = 1000;
    for (int i = 0; i < c.frames; ++i) world.Step(c.dt);
    EXPECT_EQ(ps->TotalEmitted(), c.emitted);
    EXPECT_EQ(ps->ParticleCount(), c.emitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleEmission,
                         ::testing::Values(
                             // 10 per second for a 1 s cycle, run for 2 s: the cycle ends at 1 s and emission with it.
                             EmissionCase{"RateOverOneCycle", 10, {}, 1, false, 20, 0.1f, 10},
                             EmissionCase{"RateKeepsGoingWhenLooping", 10, {}, 1, true, 20, 0.1f, 20},
                             EmissionCase{"RateAtSixtyFramesASecond", 30, {}, 5, true, 60, 1.0f / 60, 30},
                             // Bursts at 0 and 0.5 of each 1 s cycle, for 2.5 s: cycles at 0, 1 and 2 (2.5 not reached).
                             EmissionCase{
                                 "BurstsRepeatEachCycle", 0, {{0, 5}, {0.5f, 3}}, 1, true, 20, 0.125f, 5 + 3 + 5 + 3 + 5},
                             EmissionCase{"BurstsOnceWithoutLooping", 0, {{0, 5}, {0.5f, 3}}, 1, false, 20, 0.125f, 8},
                             EmissionCase{"RateAndBurstTogether", 4, {{0.25f, 6}}, 1, false, 8, 0.125f, 4 + 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, PoolCapsParticlesAndSteadyPlayKeepsItsCapacity) {
    World world(WorldConfig{.seed = 3});
    auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    ps->emissionRate = 600;
    ps->maxParticles = 50;
    ps->lifetime = {0.5f, 1.0f};
    // 600 a second over 0.1 s asks for 60 particles, 10 more than the pool holds, so the first
    // step already fills it. The capacity read next is therefore that of a full pool, and any
    // later growth would show.
    world.Step(0.1f);
    const size_t capacity = ps->PoolCapacity();
    for (int i = 0; i < 200; ++i) {
        world.Step(0.1f);
        EXPECT_LE(ps->ParticleCount(), 50);
    }
    EXPECT_EQ(ps->PoolCapacity(), capacity);
    EXPECT_GT(ps->Dropped(), 0);
    EXPECT_EQ(ps->ParticleCount(), 50);
}

TEST(ParticleSystem, StopEndsEmissionAndParticlesDieOut) {
    World world;
    auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    ps->emissionRate = 20;
    ps->lifetime = {0.5f, 0.5f};
    EXPECT_TRUE(ps->IsPlaying()) << "playOnAwake";
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    const int64_t emitted = ps->TotalEmitted();
    EXPECT_GT(ps->ParticleCount(), 0);
    // 0.6 s outlasts the 0.5 s life of even the youngest particle, emitted just before Stop.
    for (int i = 0; i < 6; ++i) world.Step(0.1f);
    EXPECT_EQ(ps->TotalEmitted(), emitted);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Emit works on a stopped system too, and adds its particles at once, without a step.
    ps->Emit(7);
    EXPECT_EQ(ps->ParticleCount(), 7);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, NonLoopingSystemStopsPlayingWhenItsLastParticleDies) {
    World world;
    auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->emissionRate = 0;
    ps->bursts = {{0, 3}};
    ps->lifetime = {1, 1};
    world.Step(0.25f);
    world.Step(0.25f); // the cycle is over, the particles are not
    EXPECT_TRUE(ps->IsPlaying());
    // Brings the total to 1.25 s. The burst's particles live 1 s, so they are gone even if their
    // ageing began only after the first 0.25 s step.
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

} // namespace
} // namespace eng

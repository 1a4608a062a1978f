/*
 * Checks the particles played when a level is finished. A FINISH_LEVEL message picks one system by
 * its index, or the first when it carries no entity, and the effect starts a second later. The
 * tests look just before and just after that delay, and make sure that a destroyed component no
 * longer reacts.
 */
#include "game/chores/framework/OnFinishControl.h"
#include "FrameworkTestKit.h"
#include "engine/render/ParticleSystem.h"

namespace fwtest {
namespace {

struct SparkleCase {
    const char* name;
    int index; // -1: a message without an entity
    int plays; // which system plays; -1 none
};
void PrintTo(const SparkleCase& c, std::ostream* os) { *os << c.name; }

class Sparkle : public FrameworkTest, public ::testing::WithParamInterface<SparkleCase> {};

TEST_P(Sparkle, PlaysTheNamedParticlesOneSecondLater) {
    const SparkleCase& c = GetParam();
    eng::Object& o = tw.Create("Sparkle");
    auto* finish = o.AddComponent<OnFinishControl>();
    std::vector<eng::ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i) {
        auto* ps = tw.Create("ps" + std::to_string(i), &o).AddComponent<eng::ParticleSystem>();
        ps->playOnAwake = false;
        // Stopped by hand as well as kept from starting on awake, so a system found playing later
        // was started by the message.
        ps->Stop();
        systems.push_back(ps);
        finish->_particles.emplace_back(ps);
    }
    if (c.index < 0) MessageCenter::DispatchMessage("FINISH_LEVEL", nullptr);
    else MessageCenter::DispatchMessage("FINISH_LEVEL", MessageEntity(std::nullopt, c.index));
    EXPECT_EQ(LogCount("particle play"), c.index < 0 ? 1 : 0);
    // Checked at 0.9 s and again at 1.1 s, on either side of the one second delay.
    tw.StepSeconds(0.9f);
    for (auto* ps : systems) EXPECT_FALSE(ps->IsPlaying());
    tw.StepSeconds(0.2f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(systems[static_cast<size_t>(i)]->IsPlaying(), i == c.plays) << i;
    // The sound line is logged once in each case, also for index 7, where no system of the three
    // plays.
    EXPECT_EQ(LogCount("播放完成粒子特效音效"), 1);
}

INSTANTIATE_TEST_SUITE_P(Messages, Sparkle,
                         ::testing::Values(SparkleCase{"WithoutEntity", -1, 0}, SparkleCase{"Third", 2, 2},
                                           SparkleCase{"BeyondTheList", 7, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameworkTest, ADestroyedSparkleStopsListening) {
    eng::Object& o = tw.Create("Sparkle");
    o.AddComponent<OnFinishControl>();
    EXPECT_EQ(MessageCenter::ListenerCount("FINISH_LEVEL"), 1u);
    W().Destroy(o);
    Step();
    EXPECT_EQ(MessageCenter::ListenerCount("FINISH_LEVEL"), 0u);
    MessageCenter::DispatchMessage("FINISH_LEVEL", nullptr);
    // Waits past the one second delay, since an effect still scheduled would only show up in the
    // log then.
    tw.StepSeconds(1.2f);
    EXPECT_EQ(LogCount("播放完成粒子特效音效"), 0);
}

} // namespace
} // namespace fwtest

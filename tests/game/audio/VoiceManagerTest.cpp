#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "game/audio/VoiceManager.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

struct Voices : ::testing::Test {
    TestWorld tw;
    VoiceManager* vm = nullptr;
    std::vector<std::string> lines{"入口_大家好", "入口1", "入口2"};
    float total = 0;
    void SetUp() override {
        vm = tw.Create("VoiceManager").AddComponent<VoiceManager>();
        tw.Step();
        for (auto& l : lines) total += static_cast<float>(vm->_voiceDictionary.at(l)->Length());
    }
};

TEST_F(Voices, ASequenceSetsTheFlagOnlyAfterItsLastLine) {
    ASSERT_EQ(VoiceManager::Instance(), vm);
    vm->PlayVoices(lines);
    tw.StepSeconds(total - 0.2f);
    EXPECT_FALSE(vm->IsFinishEffect);
    EXPECT_EQ(vm->_index, 2);
    tw.StepSeconds(0.3f);
    EXPECT_TRUE(vm->IsFinishEffect);
    EXPECT_EQ(vm->_index, VoiceManager::kNoSequence);
}

TEST_F(Voices, StoppingHaltsTheSequenceAndTheNextStartsAtTheFirstLine) {
    vm->PlayVoices(lines);
    tw.StepSeconds(static_cast<float>(vm->_voiceDictionary.at(lines[0])->Length()) + 0.1f);
    EXPECT_EQ(vm->_index, 1);
    vm->StopDelayCallVoices();
    EXPECT_FALSE(vm->_voiceSource->IsPlaying());
    tw.StepSeconds(total);
    EXPECT_FALSE(vm->IsFinishEffect);
    vm->PlayVoices(lines);
    EXPECT_EQ(vm->_index, 0);
}

TEST_F(Voices, FrozenTimeHoldsTheNextLineAndMutedLinesStillAdvance) {
    vm->ChangeVoiceMuteState(true);
    vm->PlayVoices(lines);
    tw->SetTimeScale(0);
    tw.StepSeconds(total + 1);
    EXPECT_EQ(vm->_index, 0);
    tw->SetTimeScale(1);
    tw.StepSeconds(total + 0.2f);
    EXPECT_TRUE(vm->IsFinishEffect);
}

TEST_F(Voices, AMissingLineHaltsWithoutTheFlagAndSecondManagerIsDestroyed) {
    EXPECT_EQ(vm->PlayVoices(std::string("没有这句")), nullptr);
    vm->PlayVoices(std::vector<std::string>{"入口1", "没有这句", "入口2"});
    tw.StepSeconds(10);
    EXPECT_FALSE(vm->IsFinishEffect);
    eng::Ref<eng::Object> second(&tw.Create("Second"));
    second->AddComponent<VoiceManager>();
    tw.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(VoiceManager::Instance(), vm);
}

} // namespace

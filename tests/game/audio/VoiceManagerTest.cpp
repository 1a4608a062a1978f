/*
 * Checks spoken lines and line sequences, where each line's clip length in game time decides when
 * the next one starts and when the finish flag is set. The first fixture uses the game's own
 * recordings and derives its waits from their lengths. The second writes short WAV files to a
 * temporary resource root, so that a line can be present in one language and absent in the other.
 * Language, resource roots and the clip cache are shared by the whole process, so the fixtures put
 * them back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/audio/VoiceManager.h"
#include "game/localization/LanguageLocalization.h"
#include "support/TestWorld.h"
#include "support/WavFile.h"

namespace {

namespace fs = std::filesystem;
using eng::test::TestWorld;

struct Voices : ::testing::Test {
    TestWorld tw;
    VoiceManager* vm = nullptr;
    std::vector<std::string> lines{"入口_大家好", "入口1", "入口2"};
    float total = 0;
    void SetUp() override {
        vm = tw.Create("VoiceManager").AddComponent<VoiceManager>();
        tw.Step();
        // Sums the lengths of the three lines in the language set at this point; tests that run a
        // whole sequence wait relative to this total.
        for (auto& l : lines) total += static_cast<float>(vm->LineClip(l)->Length());
    }
    // The language is static state, so a test that switches it would otherwise change the clips of
    // the tests after it.
    void TearDown() override { LanguageLocalization::Reset(); }
};

TEST_F(Voices, ASequenceSetsTheFlagOnlyAfterItsLastLine) {
    ASSERT_EQ(VoiceManager::Instance(), vm);
    vm->PlayVoices(lines);
    // Stops 0.2 s before the end, inside the last line (index 2). The 0.3 s step below then lands
    // 0.1 s past the end, where the flag is set and the index is cleared.
    tw.StepSeconds(total - 0.2f);
    EXPECT_FALSE(vm->IsFinishEffect);
    EXPECT_EQ(vm->_index, 2);
    tw.StepSeconds(0.3f);
    EXPECT_TRUE(vm->IsFinishEffect);
    EXPECT_EQ(vm->_index, VoiceManager::kNoSequence);
}

TEST_F(Voices, StoppingHaltsTheSequenceAndTheNextStartsAtTheFirstLine) {
    vm->PlayVoices(lines);
    tw.StepSeconds(static_cast<float>(vm->LineClip(lines[0])->Length()) + 0.1f);
    EXPECT_EQ(vm->_index, 1);
    vm->StopDelayCallVoices();
    EXPECT_FALSE(vm->_voiceSource->IsPlaying());
    // Long enough for the remaining lines to have ended, so a flag that is still false shows that
    // the pending call was dropped and not just late.
    tw.StepSeconds(total);
    EXPECT_FALSE(vm->IsFinishEffect);
    vm->PlayVoices(lines);
    EXPECT_EQ(vm->_index, 0);
}

TEST_F(Voices, FrozenTimeHoldsTheNextLineAndMutedLinesStillAdvance) {
    vm->ChangeVoiceMuteState(true);
    vm->PlayVoices(lines);
    // Game time stands still for longer than the whole sequence, yet the index stays at 0. Once
    // time runs again, the muted lines still take their full length.
    tw->SetTimeScale(0);
    tw.StepSeconds(total + 1);
    EXPECT_EQ(vm->_index, 0);
    tw->SetTimeScale(1);
    tw.StepSeconds(total + 0.2f);
    EXPECT_TRUE(vm->IsFinishEffect);
}

TEST_F(Voices, AMissingLineHaltsWithoutTheFlagAndSecondManagerIsDestroyed) {
    EXPECT_EQ(vm->PlayVoices(std::string("没有这句")), nullptr);
    // The gap is in the middle: the good line after it must not be reached, or the flag would be
    // set within the 10 s.
    vm->PlayVoices(std::vector<std::string>{"入口1", "没有这句", "入口2"});
    tw.StepSeconds(10);
    EXPECT_FALSE(vm->IsFinishEffect);
    // The Ref turns false once its object is destroyed, so it can be tested after the step without
    // touching a dead object.
    eng::Ref<eng::Object> second(&tw.Create("Second"));
    second->AddComponent<VoiceManager>();
    tw.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(VoiceManager::Instance(), vm);
}

TEST_F(Voices, EveryLineIsSpokenInTheCurrentLanguageAndEachWaitsForItsOwnClip) {
    // Ends on Chinese again, so that switching back is tested as well as switching away.
    struct Case {
        const char* language;
        const char* folder;
    } cases[] = {
        {"Chinese", "Audio/Voices/"}, {"English", "LanguageLocalization/Voices/ENGVoice/"}, {"Chinese", "Audio/Voices/"}};
    // One manager for the whole run: switching the language changes what it speaks from then on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageLocalization::SetLanguage(c.language, false);
        ASSERT_NE(vm->PlayVoices(std::string("入口1")), nullptr);
        EXPECT_EQ(vm->_voiceSource->clip, std::string(c.folder) + "入口1");

        vm->StopDelayCallVoices();
        vm->PlayVoices(lines);
        const float first = static_cast<float>(vm->LineClip(lines[0])->Length());
        EXPECT_EQ(vm->_voiceSource->clip, std::string(c.folder) + lines[0]);
        // The two steps bracket the first line's end, from 0.1 s before it to 0.1 s after it. A
        // wait taken from the other language's clip would miss this window if the lengths differ
        // by more than that.
        tw.StepSeconds(first - 0.1f);
        EXPECT_EQ(vm->_index, 0) << "the first line is still being said";
        tw.StepSeconds(0.2f);
        EXPECT_EQ(vm->_index, 1);
        EXPECT_EQ(vm->_voiceSource->clip, std::string(c.folder) + lines[1]);
        vm->StopDelayCallVoices();
    }
    LanguageLocalization::SetLanguage("English", false);
    const auto* english = vm->LineClip("入口2");
    LanguageLocalization::SetLanguage("Chinese", false);
    const auto* chinese = vm->LineClip("入口2");
    ASSERT_TRUE(english && chinese);
    EXPECT_NE(english->Length(), chinese->Length()) << "the two recordings are told apart";
}

// A line recorded in Chinese only is spoken in Chinese in an English run (and logged), so that the
// sequence goes on; a line in neither language still halts it.
struct VoicesFromAFolder : ::testing::Test {
    // The old roots are saved before they are replaced, and the cache is cleared afterwards so
    // that clips loaded from the old roots are not reused. The process id in the folder name keeps
    // test runs side by side apart.
    void SetUp() override {
        m_saved = eng::Resources::Roots();
        m_dir = fs::temp_directory_path() / ("lh-voicelang-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / LanguageLocalization::CNVoice);
        fs::create_directories(m_dir / LanguageLocalization::ENGVoice);
        // At 8000 samples a second, 甲 lasts 1 s in Chinese and 2 s in English, and 乙 lasts 1.5 s
        // in Chinese only. 丙 is left out of both folders on purpose.
        eng::test::WriteWav(m_dir / LanguageLocalization::CNVoice / "甲.wav", 8000, 1, 16, 8000);
        eng::test::WriteWav(m_dir / LanguageLocalization::CNVoice / "乙.wav", 8000, 1, 16, 12000);
        eng::test::WriteWav(m_dir / LanguageLocalization::ENGVoice / "甲.wav", 8000, 1, 16, 16000);
        eng::Resources::SetRoots({m_dir});
        eng::AudioClip::ClearCache();
        vm = tw.Create("VoiceManager").AddComponent<VoiceManager>();
        tw.Step();
        LanguageLocalization::SetLanguage("English", false);
    }
    void TearDown() override {
        LanguageLocalization::Reset();
        eng::Resources::SetRoots(m_saved);
        // Drops the clips read from the temporary folder, so that later tests load theirs from the
        // restored roots.
        eng::AudioClip::ClearCache();
        fs::remove_all(m_dir);
    }
    std::vector<fs::path> m_saved;
    fs::path m_dir;
    TestWorld tw;
    VoiceManager* vm = nullptr;
};

TEST_F(VoicesFromAFolder, ALineMissingInEnglishIsSpokenInChineseAndTheSequenceEnds) {
    vm->PlayVoices(std::vector<std::string>{"甲", "乙"});
    EXPECT_EQ(vm->_voiceSource->clip, std::string(LanguageLocalization::ENGVoice) + "/甲");
    // The English 甲 ends at 2.0 s, so at 2.1 s the Chinese 乙 is playing. It ends at 3.5 s, and the
    // next step reaches 3.7 s.
    tw.StepSeconds(2.1f);
    EXPECT_EQ(vm->_voiceSource->clip, std::string(LanguageLocalization::CNVoice) + "/乙");
    EXPECT_TRUE(eng::Log::Contains("no English clip for the line 乙: spoken in Chinese"));
    tw.StepSeconds(1.6f);
    EXPECT_TRUE(vm->IsFinishEffect);

    EXPECT_EQ(vm->PlayVoices(std::string("丙")), nullptr);
    vm->PlayVoices(std::vector<std::string>{"甲", "丙"});
    tw.StepSeconds(5);
    // The flag was true after the first sequence, so a false here also shows that it was cleared
    // since.
    EXPECT_FALSE(vm->IsFinishEffect) << "a line in neither language halts the sequence";
}

} // namespace

// The sound device's backend on SDL's silent "dummy" device: music streamed, decoded clips within budget.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"
#include "support/WavFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Owns one backend on a silent driver and a scratch folder for its WAV files. The first argument
// of Start is a number chosen by the test, and the later calls name the sound by it.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the backend is built, because SDL looks at this variable when it opens
        // the audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_dir = fs::temp_directory_path() /
                ("lh-mixer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir);
        mixer = std::make_unique<MixerAudioBackend>(44100, 16);
        // Skipping here leaves out the test body, but TearDown still runs and removes the folder.
        if (!mixer->Ok()) GTEST_SKIP() << "no silent sound device here";
    }
    void TearDown() override {
        // The backend goes first, since it may still be streaming from a file in the folder.
        mixer.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds) {
        const fs::path file = m_dir / (name + ".wav");
        test::WriteWav(file, 22050, 1, 16, static_cast<int64_t>(seconds * 22050));
        return AudioClip::FromFile(file);
    }
    std::unique_ptr<MixerAudioBackend> mixer;
    fs::path m_dir;
};

// Both clips are longer than kStreamSeconds, which makes them stream. They loop, so Finished can
// turn true only because a sound was replaced or stopped, not because it ran out.
TEST_F(MixerTest, MusicIsStreamedFromItsFileOneAtATime) {
    const auto first = Clip("first", MixerAudioBackend::kStreamSeconds + 5);
    const auto second = Clip("second", MixerAudioBackend::kStreamSeconds + 5);
    ASSERT_TRUE(mixer->Start(1, *first, 0.5f, true));
    EXPECT_TRUE(mixer->Streams(1));
    EXPECT_FALSE(mixer->Finished(1));
    EXPECT_EQ(mixer->DecodedBytes(), 0u) << "nothing decoded whole";
    mixer->Pause(1);
    EXPECT_FALSE(mixer->Finished(1)) << "paused is not finished";
    mixer->Resume(1);
    ASSERT_TRUE(mixer->Start(2, *second, 0.5f, true));
    EXPECT_TRUE(mixer->Finished(1)) << "the next music ends the one before";
    EXPECT_FALSE(mixer->Finished(2));
    mixer->Stop(2);
    EXPECT_TRUE(mixer->Finished(2));
}

// Twelve clips of 1.6 MB come to about 19 MB, so earlier ones have to be dropped on the way. Each
// is stopped before the budget is checked, which leaves it free to go, while sound 1 keeps looping
// and its data must stay. The vector keeps the AudioClip objects alive, so what is freed is the
// mixer's decoded data alone.
TEST_F(MixerTest, DecodedClipsStayWithinTheBudgetAndAPlayingOneIsKept) {
    const auto held = Clip("held", 2);
    ASSERT_TRUE(mixer->Start(1, *held, 1, true)); // plays on throughout
    // Each clip decodes to about 1.6 MB at the device's 44.1 kHz stereo: twelve are over the budget.
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < 12; ++i) {
        clips.push_back(Clip("line" + std::to_string(i), 9));
        ASSERT_TRUE(mixer->Start(10 + i, *clips.back(), 1, false));
        mixer->Stop(10 + i);
        EXPECT_LE(mixer->DecodedBytes(), MixerAudioBackend::kChunkBudget);
    }
    EXPECT_FALSE(mixer->Finished(1)) << "the clip that plays was not freed under it";
    EXPECT_GT(mixer->DecodedBytes(), MixerAudioBackend::kChunkBudget / 2) << "clips are kept while they fit";
    // The first line clip is the oldest of the twelve; starting it again must work whether or not
    // its data was dropped.
    ASSERT_TRUE(mixer->Start(30, *clips.front(), 1, false)) << "a freed clip is decoded again";
}

// Open must return null and log one error line that holds both the file's name and the reason. A
// backend built on that null library then has to accept the whole set of calls: Start refuses, the
// others do nothing, and Finished says true so that nobody waits for a sound that never began.
TEST_F(MixerTest, WithoutTheLibraryTheDeviceIsNotOpenedAndNothingSounds) {
    if (!MixerLibrary::kOpenedAtRunTime) GTEST_SKIP() << "SDL2_mixer is linked in this build";
    struct Case {
        const char* file;
        const char* logged; // in an error line, besides the file's name
    } cases[] = {
        {"libSDL2_mixer-not-installed.so.0", "cannot open"},
        {"libc.so.6", "Mix_OpenAudio"}, // a library, but not SDL2_mixer: its functions are missing
    };
    const auto clip = Clip("tap", 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Log::Clear();
        std::unique_ptr<const MixerLibrary> library = MixerLibrary::Open(c.file);
        EXPECT_EQ(library, nullptr);
        const auto named = [&](const std::string& line) {
            return line.find(c.file) != std::string::npos && line.find(c.logged) != std::string::npos;
        };
        EXPECT_TRUE(std::any_of(Log::Errors().begin(), Log::Errors().end(), named)) << testing::PrintToString(Log::Errors());

        MixerAudioBackend silent(44100, 16, library.get());
        EXPECT_FALSE(silent.Ok()) << "reported open without a library";
        EXPECT_FALSE(silent.Start(1, *clip, 1, false));
        silent.SetVolume(1, 0.5f);
        silent.Pause(1);
        silent.Resume(1);
        EXPECT_TRUE(silent.Finished(1));
        silent.Stop(1);
    }
    // The errors were expected, so they are cleared away before later tests look at the log.
    Log::Clear();
}

} // namespace
} // namespace eng

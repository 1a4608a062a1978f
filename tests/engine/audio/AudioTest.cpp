/*
 * Checks how clips are found and measured, and how long sources play them. Small WAV files are
 * written into a scratch folder that serves as the single resource root, so a clip has to be on
 * disk before a test loads or plays it. AudioSource components then play in a World that the tests
 * move on frame by frame with Step, and the AudioSystem's event log is read back beside IsPlaying
 * and Time. The resource roots and the clip cache outlive a single test, so the fixture resets
 * both before and after each one.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "support/GameRun.h"
#include "support/WavFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

using eng::test::WriteWav;

class AudioTest : public ::testing::Test {
protected:
    // Value-parameterised tests have a slash in their name, as in
    // ComesFromTheHeaderAndDataSize/Mono16, so m_dir can be two levels deep; create_directories
    // makes the missing parents too.
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("lh-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir / "Audio" / "Voices");
        m_roots = Resources::Roots();
        Resources::SetRoots({m_dir});
        // Tests reuse resource paths such as Audio/beep, so a clip cached by an earlier test must
        // not answer for the file this one writes.
        AudioClip::ClearCache();
    }
    void TearDown() override {
        Resources::SetRoots(m_roots);
        AudioClip::ClearCache();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, so leftover files
        // cannot fail a test.
        fs::remove_all(m_dir, ec);
    }
    // Writes a mono 16-bit WAV and loads it by resource path, without the extension. The frame
    // count is seconds * rate cut to a whole number: 0.5 s at 8000 Hz gives 4000 frames. Tests
    // that play by path ignore the result and need just the file.
    std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds, int rate = 8000) {
        WriteWav(m_dir / "Audio" / (name + ".wav"), rate, 1, 16, static_cast<int64_t>(seconds * rate));
        return AudioClip::Load("Audio/" + name);
    }
    // Autoplay is turned off before the first Step, so the sound starts when the test calls Play
    // and the log begins with that event. The world owns the component; the pointer must not be
    // used after the object is destroyed.
    AudioSource* Source(World& world, const std::string& clip, bool loop = false) {
        auto* s = world.CreateObject("Speaker").AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    fs::path m_dir;
    std::vector<fs::path> m_roots;
};

struct WavCase {
    const char* name;
    int rate, channels, bits;
    int64_t frames;
    int64_t sizeField; // -1: the true size; 0 or 0xFFFFFFFF: left unset by a streaming writer
};

class WavLength : public AudioTest, public ::testing::WithParamInterface<WavCase> {};

// With the size field unset, the frame count has to come from the bytes that are really there:
// StreamedSizeUnset holds 8000 mono 16-bit frames, 16000 bytes, and must still read as 0.5 s at
// 16000 Hz.
TEST_P(WavLength, ComesFromTheHeaderAndDataSize) {
    const WavCase& c = GetParam();
    const fs::path file = m_dir / "clip.wav";
    WriteWav(file, c.rate, c.channels, c.bits, c.frames, c.sizeField);
    auto clip = AudioClip::FromFile(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frames(), c.frames);
    EXPECT_EQ(clip->SampleRate(), c.rate);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.frames) / c.rate);
}

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, WavLength,
                         ::testing::Values(WavCase{"Mono16", 44100, 1, 16, 44100 * 3 / 2, -1},
                                           WavCase{"Stereo8", 22050, 2, 8, 11025, -1},
                                           WavCase{"Stereo16At48k", 48000, 2, 16, 4800, -1},
                                           WavCase{"StreamedSizeUnset", 16000, 1, 16, 8000, 0xFFFFFFFF},
                                           WavCase{"StreamedSizeZero", 16000, 1, 16, 8000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, OggLengthComesFromTheLastPageSamplePosition) {
    // tone.ogg: 0.75 s of 22050 Hz Vorbis, 16538 samples (as written by sox).
    auto clip = AudioClip::FromFile(eng::test::SourcePath("tests/engine/audio/data/tone.ogg"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Frames(), 16538);
    // 16538 / 22050 is 0.75002 s, a little over the nominal length, hence the tolerance.
    EXPECT_NEAR(clip->Length(), 0.75, 1e-3);
}

// Load answers null both for a file it cannot parse and for one that does not exist, so callers
// need a single check.
TEST_F(AudioTest, NotASoundFileIsAbsent) {
    std::ofstream(m_dir / "Audio" / "broken.wav") << "not a riff file";
    EXPECT_EQ(AudioClip::Load("Audio/broken"), nullptr);
    EXPECT_EQ(AudioClip::Load("Audio/never_made"), nullptr);
}

// A failed load must not be remembered: both paths give null first and a clip once a whole file is
// there. Only a successful load is cached, which the last line shows by comparing pointers rather
// than contents.
TEST_F(AudioTest, AClipThatFailedToLoadIsLookedForAgain) {
    std::ofstream(m_dir / "Audio" / "late.wav") << "half written";
    EXPECT_EQ(AudioClip::Load("Audio/late"), nullptr);
    EXPECT_EQ(AudioClip::Load("Audio/later"), nullptr);
    WriteWav(m_dir / "Audio" / "late.wav", 8000, 1, 16, 800);
    WriteWav(m_dir / "Audio" / "later.wav", 8000, 1, 16, 1600);
    auto late = AudioClip::Load("Audio/late");
    ASSERT_NE(late, nullptr) << "an unreadable file is read again once it is whole";
    EXPECT_NEAR(late->Length(), 0.1, 1e-9);
    ASSERT_NE(AudioClip::Load("Audio/later"), nullptr) << "a missing file is found once it is there";
    EXPECT_EQ(AudioClip::Load("Audio/late"), late) << "a loaded clip is shared";
}

// Three files go in and two clips come out, as the text file is passed over. The indexes below
// rely on the order of the result: "tone" comes before "你好", which matches byte order, since 't'
// is 0x74 and the UTF-8 text starts with 0xE4.
TEST_F(AudioTest, LoadFolderFindsEveryClipByResourcePath) {
    WriteWav(m_dir / "Audio" / "Voices" / "你好.wav", 8000, 1, 16, 800);
    fs::copy_file(eng::test::SourcePath("tests/engine/audio/data/tone.ogg"), m_dir / "Audio" / "Voices" / "tone.ogg");
    std::ofstream(m_dir / "Audio" / "Voices" / "notes.txt") << "not audio";
    auto clips = AudioClip::LoadFolder("Audio/Voices");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Path(), "Audio/Voices/tone");
    EXPECT_EQ(clips[1]->Name(), "你好");
    EXPECT_NEAR(clips[1]->Length(), 0.1, 1e-9);
}

struct TimingCase {
    const char* name;
    double clipSeconds;
    float frameSeconds;
    int playingFrames; // frames, counting the one Play is called in, in which IsPlaying is true
};

class RecordingTiming : public AudioTest, public ::testing::WithParamInterface<TimingCase> {};

// Counts the frames that begin with the source still playing. With a 0.25 s clip and 0.125 s
// frames, the frame of Play counts as 1, the next as 2, and the Step after that reaches 0.25 s and
// ends the sound. A clip of 0.01 s still fills one whole 0.05 s frame.
TEST_P(RecordingTiming, IsPlayingForExactlyTheClipLengthOfGameTime) {
    const TimingCase& c = GetParam();
    World world;
    Clip("beep", c.clipSeconds);
    AudioSource* s = Source(world, "Audio/beep");
    // Moves the clock off zero before Play, so the log times have to be compared by their
    // difference.
    world.Step(c.frameSeconds);
    s->Play();
    int frames = 0;
    // The limit of 1000 frames turns a sound that never ends into a failed count instead of a
    // hang.
    for (int i = 0; i < 1000 && s->IsPlaying(); ++i) {
        ++frames;
        world.Step(c.frameSeconds);
    }
    EXPECT_EQ(frames, c.playingFrames);
    const auto& log = world.Sys<AudioSystem>().Events();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].action, "play");
    // The log holds the clip's bare name, not the resource path given to the source.
    EXPECT_EQ(log[0].clip, "beep");
    EXPECT_EQ(log[0].source, "Speaker");
    EXPECT_EQ(log[1].action, "end");
    EXPECT_NEAR(log[1].time - log[0].time, c.playingFrames * static_cast<double>(c.frameSeconds), 1e-5)
        << "the end is seen at the first frame start at or past the clip's length";
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingTiming,
                         ::testing::Values(TimingCase{"OneSecondAtTenthSeconds", 1.0, 0.1f, 10},
                                           TimingCase{"HalfSecondAtSixtyFps", 0.5, 1.0f / 60, 30},
                                           TimingCase{"ShortClipOneFrame", 0.01, 0.05f, 1},
                                           TimingCase{"QuarterAtEighths", 0.25, 0.125f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Forty steps of 0.1 s pass through the 0.5 s clip eight times, so the position is back at 0.
// Going round writes no event: the log holds just the play and the stop.
TEST_F(AudioTest, LoopingPlaysUntilStoppedAndStopIsLogged) {
    World world;
    Clip("music", 0.5);
    AudioSource* s = Source(world, "Audio/music", true);
    s->Play();
    for (int i = 0; i < 40; ++i) world.Step(0.1f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.0f, 1e-4f) << "4 s into a 0.5 s loop";
    world.Step(0.1f);
    EXPECT_NEAR(s->Time(), 0.1f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    const auto& log = world.Sys<AudioSystem>().Events();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].loop);
    EXPECT_EQ(log[1].action, "stop");
}

// Time spent paused must not count towards the clip: the ten steps in the middle leave the
// position at 0.4 s. Volume and mute are plain fields with no setter to report a change, so a Step
// has to run after each write for it to reach the log. Both changes appear as "volume" events, the
// mute as volume 0.
TEST_F(AudioTest, PauseHoldsThePositionAndVolumeChangesAreLogged) {
    World world;
    Clip("song", 1.0);
    AudioSource* s = Source(world, "Audio/song");
    s->Play();
    for (int i = 0; i < 4; ++i) world.Step(0.1f);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_NEAR(s->Time(), 0.4f, 1e-4f);
    s->UnPause();
    s->volume = 0.5f; // a plain field write is followed within the frame
    world.Step(0.1f);
    s->mute = true;
    world.Step(0.1f);
    int frames = 0;
    while (s->IsPlaying() && frames < 100) {
        world.Step(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 4) << "1 s in all: 0.4 before the pause, 0.2 above, 0.4 here";
    std::vector<std::string> actions;
    for (const auto& e : world.Sys<AudioSystem>().Events()) actions.push_back(e.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"play", "pause", "resume", "volume", "volume", "end"}));
    const auto& log = world.Sys<AudioSystem>().Events();
    EXPECT_FLOAT_EQ(log[3].volume, 0.5f);
    EXPECT_FLOAT_EQ(log[4].volume, 0.0f);
    EXPECT_EQ(world.Sys<AudioSystem>().EventsJson()[0]["clip"], "song");
}

// The clip lasts 10 s and just 0.2 s pass, so it cannot have ended by itself: the "stop" comes
// from the object's destruction. The second Step gives the world a frame to carry that out.
TEST_F(AudioTest, DestroyingTheSourceStopsItsSound) {
    World world;
    Clip("long", 10.0);
    AudioSource* s = Source(world, "Audio/long");
    s->Play();
    world.Step(0.1f);
    world.Destroy(s->GetObject());
    world.Step(0.1f);
    EXPECT_EQ(world.Sys<AudioSystem>().ActiveVoices(), 0);
    EXPECT_EQ(world.Sys<AudioSystem>().Events().back().action, "stop");
}

// The scene does not mention playOnAwake, so this relies on its default being on. Object A plays
// straight after loading, before any Step. Object B keeps its component although its clip is
// missing; it simply does not play.
TEST_F(AudioTest, PlayOnAwakeStartsWithTheSceneAndMissingClipsAreSurvived) {
    World world;
    Clip("hello", 0.3);
    nlohmann::json scene = {{"objects",
                             {{{"name", "A"}, {"components", {{{"type", "AudioSource"}, {"clip", "Audio/hello"}}}}},
                              {{"name", "B"}, {"components", {{{"type", "AudioSource"}, {"clip", "Audio/missing"}}}}}}}};
    ASSERT_TRUE(world.LoadSceneFromJson(scene, "T"));
    EXPECT_TRUE(world.Find("A")->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_FALSE(world.Find("B")->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_STREQ(world.Sys<AudioSystem>().BackendName(), "recording");
}

} // namespace
} // namespace eng

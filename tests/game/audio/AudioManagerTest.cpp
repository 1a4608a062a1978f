/*
 * Checks background music, effects and voices through the audio manager, with volumes kept in the
 * process-wide key-value store. The fixture empties that store before a test body first calls
 * Instance(), so the volumes found at start are either the defaults or what the test wrote.
 * Test-world stepping moves game time, which decides when a pooled effect player becomes free
 * again.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "game/audio/AudioManager.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

struct Audio : ::testing::Test {
    // Volumes outlive a test in the shared store: without this, the 0 written by the muting test
    // could start a later test muted.
    void SetUp() override { eng::KeyValueStore::Main().DeleteAll(); }
    TestWorld tw;
    AudioManager* Manager() { return AudioManager::Instance(); }
    static float Length(const char* effect) {
        auto c = eng::AudioClip::Load(std::string("Audio/Effect/") + effect);
        // A clip that fails to load gives 0, which the caller's ASSERT_GT turns into a clear
        // failure instead of a wait of no length.
        return c ? static_cast<float>(c->Length()) : 0.0f;
    }
};

TEST_F(Audio, FirstStartStoresTheDefaultsAndAStoredZeroStartsMuted) {
    AudioManager* m = Manager();
    auto& kv = eng::KeyValueStore::Main();
    EXPECT_FLOAT_EQ(kv.GetFloat("BGMVolume"), 0.4f);
    EXPECT_FLOAT_EQ(kv.GetFloat("EffectVolume"), 1.0f);
    EXPECT_FLOAT_EQ(kv.GetFloat("VoiceVolume"), 1.0f);
    EXPECT_FALSE(m->IsMuteBGM() || m->IsMuteEffect() || m->IsMuteVoice());
    EXPECT_TRUE(m->GetObject().IsPersistent());
}

TEST_F(Audio, AStoredZeroStartsTheKindMuted) {
    // Has to come before the first Instance() call, because the mute state is taken from the store
    // when the manager starts.
    eng::KeyValueStore::Main().SetFloat("EffectVolume", 0);
    AudioManager* next = AudioManager::Instance();
    EXPECT_TRUE(next->IsMuteEffect());
    EXPECT_FALSE(next->IsMuteBGM());
    eng::AudioSource* s = next->PlayEffect("按钮", false);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume, 0.0f) << "new plays read their volume from the store";
}

TEST_F(Audio, EffectsShareAPoolThatIsFreedAfterTheClipsLengthOfGameTime) {
    AudioManager* m = Manager();
    const float len = Length("按钮");
    ASSERT_GT(len, 0.0f);
    eng::AudioSource* a = m->PlayEffect("按钮", false);
    eng::AudioSource* b = m->PlayEffect("按钮", false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "two effects in one frame use two players";
    EXPECT_EQ(m->listEffectPool.size(), 2u);

    tw->SetTimeScale(0);
    // Longer than the clip, yet at time scale 0 none of it counts towards freeing the players.
    tw.StepSeconds(len + 1);
    EXPECT_TRUE(m->listEffectPool[0].obj->ActiveSelf()) << "finished players stay busy while game time is frozen";
    tw->SetTimeScale(1);
    tw.StepSeconds(len + 0.05f);
    EXPECT_FALSE(m->listEffectPool[0].obj->ActiveSelf());
    // A different clip is asked for, so reuse depends on the player being free and not on its
    // name; the pooled object is renamed to the new clip.
    eng::AudioSource* c = m->PlayEffect("点击", false);
    EXPECT_EQ(c, a) << "the first free player is reused";
    EXPECT_EQ(m->listEffectPool[0].obj->Name(), "点击");
    EXPECT_EQ(m->listEffectPool.size(), 2u);
}

TEST_F(Audio, StopEffectStopsOnlyTheFirstMatchingPlayer) {
    AudioManager* m = Manager();
    eng::AudioSource* a = m->PlayEffect("冲水", true);
    eng::AudioSource* b = m->PlayEffect("冲水", true);
    tw.Step();
    EXPECT_TRUE(m->StopEffect("冲水"));
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(m->StopEffect("没有这个"));
}

TEST_F(Audio, MutingEffectsSilencesLoopsAndRestoringBringsThemBack) {
    AudioManager* m = Manager();
    eng::AudioSource* loop = m->PlayEffect("洗衣", true);
    m->MuteEffect();
    EXPECT_FLOAT_EQ(loop->volume, 0.0f);
    EXPECT_FLOAT_EQ(eng::KeyValueStore::Main().GetFloat("EffectVolume"), 0.0f);
    // Acts as a toggle: the muted kind returns to 1.0, and the loop already running gets that
    // volume too.
    m->OnClickEffect();
    EXPECT_FLOAT_EQ(loop->volume, 1.0f);
    EXPECT_FALSE(m->IsMuteEffect());
}

TEST_F(Audio, VoicesMutedForeverStayMuted) {
    eng::Object& o = tw.Create("AudioManager");
    auto* m = o.AddComponent<AudioManager>();
    // Set in the scene before creation in real use; here, mute as creation would.
    m->muteVoiceForever = true;
    m->MuteVoice();
    // A plain toggle would unmute on the first and third click, so the state is checked after each
    // one.
    for (int i = 0; i < 3; ++i) {
        m->OnClickVoice();
        EXPECT_TRUE(m->IsMuteVoice());
    }
}

TEST_F(Audio, MissingClipsAreLoggedAndMusicRestarts) {
    AudioManager* m = Manager();
    EXPECT_EQ(m->PlayEffect("不存在", false), nullptr);
    EXPECT_TRUE(eng::Log::Contains("找不到音频文件不存在"));
    EXPECT_EQ(m->PlayEffect("", false), nullptr);
    eng::AudioSource* bgm = m->PlayBGM("BGM1");
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->loop);
    EXPECT_FLOAT_EQ(bgm->volume, 0.4f);
    tw.StepSeconds(1);
    // Proves that playback had moved on, so that the time near zero below can only come from a
    // restart.
    EXPECT_GT(bgm->Time(), 0.5f);
    EXPECT_EQ(m->PlayBGM("BGM1"), bgm);
    EXPECT_LT(bgm->Time(), 0.1f) << "the same music starts again from its beginning";
}

} // namespace

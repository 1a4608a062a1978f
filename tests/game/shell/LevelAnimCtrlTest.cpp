// A level's opening: it goes once both its first play (at 1.5 times speed) and its spoken lines are
// over, whichever ends last.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/audio/AudioClip.h"
#include "game/audio/VoiceManager.h"
#include "game/localization/LanguageLocalization.h"
#include "game/shell/LevelAnimCtrl.h"
#include "support/TestWorld.h"

namespace {

using eng::test::TestWorld;

// Builds small openings in an empty test world. The language is global state, so the destructor
// resets it to keep one test's choice out of the next; the world, being a member, is still alive
// at that point.
struct Opening : ::testing::Test {
    ~Opening() override { LanguageLocalization::Reset(); }
    TestWorld tw;
    VoiceManager* voices = nullptr;

    // The step gives the new manager its first frame before lines are looked up in it.
    void AddVoices() {
        voices = tw.Create("VoiceManager").AddComponent<VoiceManager>();
        tw.Step();
    }
    // Needs voices to be set, by AddVoices() or from a loaded scene.
    float Length(const std::string& line) { return static_cast<float>(voices->LineClip(line)->Length()); }
    // An opening whose animation lasts `seconds` at normal speed and is stored as an endless loop.
    eng::Object& Make(float seconds, std::vector<std::string> lines) {
        // The smallest armature that will do: one bone and one animation without movement, since
        // the duration is what matters here.
        const nlohmann::json doc = {{"bones", {{{"name", "root"}}}},
                                    {"animations", {{{"name", "Opening"}, {"duration", seconds}, {"playTimes", 0}}}}};
        auto data = eng::ArmatureData::FromJson(doc, "TestOpening");
        eng::Object& o = tw.Create("Opening");
        auto* ctrl = o.AddComponent<LevelAnimCtrl>();
        ctrl->AnimName = "Opening";
        ctrl->AudioNames = std::move(lines);
        // The armature sits on a child and the controller on the parent. All of this is in place
        // before the caller's next step, so the controller's first frame finds the names and the
        // animation ready.
        tw.Create("Anim", &o).AddComponent<eng::Armature>()->SetArmatureData(data);
        return o;
    }
};

TEST_F(Opening, StaysUntilTheLaterOfItsFirstPlayAndItsLines) {
    AddVoices();
    const float line = Length("入口_大家好");
    struct Case {
        float animSeconds; // at normal speed; played at 1.5 times
        // Multiplying by the speed cancels the faster play, so the animation really lasts 1.2 s
        // more or less than the line. For a 3 s line the first case stores 4.2 * 1.5 = 6.3 s,
        // which plays in 4.2 s.
        const char* what;
    } cases[] = {{(line + 1.2f) * LevelAnimCtrl::kSpeed, "lines end first: the play holds it"},
                 {(line - 1.2f) * LevelAnimCtrl::kSpeed, "the play ends first: it loops until the lines end"}};
    for (const auto& c : cases) {
        // The reference empties when the opening destroys itself, which is how its end is
        // observed.
        eng::Ref<eng::Object> opening(&Make(c.animSeconds, {"入口_大家好"}));
        tw.Step();
        auto* figure = opening->GetComponentInChildren<eng::Armature>();
        EXPECT_FLOAT_EQ(figure->timeScale, LevelAnimCtrl::kSpeed);
        // The later of the two ends in real seconds. The checks lie 0.15 s before it and, after
        // the 0.3 s step, 0.15 s behind it.
        const float end = std::max(line, c.animSeconds / LevelAnimCtrl::kSpeed);
        tw.StepSeconds(end - 0.15f);
        ASSERT_TRUE(opening) << c.what;
        EXPECT_TRUE(figure->IsPlaying()) << c.what;
        EXPECT_FLOAT_EQ(figure->timeScale, LevelAnimCtrl::kSpeed) << "the loop keeps the speed";
        tw.StepSeconds(0.3f);
        EXPECT_FALSE(opening) << c.what;
        EXPECT_FALSE(voices->IsFinishEffect) << "the flag is taken";
    }
}

TEST_F(Opening, WithoutAVoiceManagerItGoesAfterItsFirstPlay) {
    // 1.5 s at 1.5 times speed play in 1.0 s, so the opening is still there at 0.9 s and gone at
    // 1.1 s. The line it names holds nothing up without a manager to speak it.
    eng::Ref<eng::Object> opening(&Make(1.5f, {"入口_大家好"}));
    tw.StepSeconds(0.9f);
    EXPECT_TRUE(opening);
    tw.StepSeconds(0.2f);
    EXPECT_FALSE(opening);
}

TEST_F(Opening, TheLivingRoomOpeningSpeaksItsLineAndSweepsUntilItIsSaid) {
    // In each language the line of that language, and the opening lasts as long as that recording.
    struct Case {
        const char* language;
        const char* clip;
    } cases[] = {{"Chinese", "Audio/Voices/清洁客厅_开场"}, {"English", "LanguageLocalization/Voices/ENGVoice/清洁客厅_开场"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Chosen before the scene loads, because the line starts with the opening and its clip
        // depends on the language.
        LanguageLocalization::SetLanguage(c.language, false);
        ASSERT_TRUE(tw->LoadSceneNow("KeTingOpeningDemo"));
        tw.Step();
        // Points the fixture at the manager in use after the load, so that Length() below measures
        // the recording of the current language.
        voices = VoiceManager::Instance();
        ASSERT_TRUE(voices);
        eng::Ref<eng::Object> opening(tw->Find("KeTingOpening"));
        ASSERT_TRUE(opening);
        auto* figure = opening->GetComponentInChildren<eng::Armature>();
        EXPECT_EQ(figure->LastAnimationName(), "Opening");
        EXPECT_EQ(voices->_voiceSource->clip, c.clip);
        // Real playing time of one pass, the stored duration divided by the speed.
        const float play = figure->Data()->FindAnimation("Opening")->duration / LevelAnimCtrl::kSpeed;
        const float line = Length("清洁客厅_开场");
        EXPECT_LT(play, line) << "the sweep loops while the line is said";
        // Checks just before the line ends and, with the next step, about 0.2 s after it; the
        // shorter sweep has no say in when the opening goes.
        tw.StepSeconds(line - 0.1f);
        EXPECT_TRUE(opening);
        tw.StepSeconds(0.3f);
        EXPECT_FALSE(opening);
    }
}

} // namespace

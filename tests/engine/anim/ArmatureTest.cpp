/*
 * Checks skeletal playback against one small rig that is parsed from JSON and put in the armature
 * cache, so it needs no asset on disk. Tests build an Armature in a TestWorld, start or hold an
 * animation, step the world by frames (60 make a second) and compare bone poses, slot objects,
 * display indexes and the events gathered in the fixture. Bone values are in pixels and degrees,
 * while slot objects sit in world units at 100 pixels to one. The last two tests use no world and
 * check the data layer alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace eng {
namespace {

using nlohmann::json;
using test::TestWorld;

// A shoulder, an arm and a hand; "Swing" turns the arm a quarter turn and slides it 10 px in one
// second, three plays stored; "Hop" loops for ever and moves only the hand; "Blink" swaps the hand's
// display and fades it.
const json kRig = json::parse(R"({
  "name": "Rig", "pixelsPerUnit": 100, "frameRate": 30,
  "bones": [
    {"name": "hand", "parent": "arm", "x": 20},
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10}
  ],
  "slots": [
    {"name": "hand", "bone": "hand", "drawOrder": 2, "displays": [{"sprite": ""}, {"sprite": "", "x": 4}]},
    {"name": "arm", "bone": "arm", "drawOrder": 1, "color": "#FF000080", "displays": [{"sprite": ""}]}
  ],
  "animations": [
    {"name": "Swing", "duration": 1, "playTimes": 3,
     "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}],
                       "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}}},
    {"name": "Hop", "frames": 15, "playTimes": 0,
     "bones": {"hand": {"translate": [{"frame": 0, "y": 0, "curve": "outQuad"}, {"frame": 15, "y": 6}],
                        "scale": [{"frame": 0, "x": 1, "y": 1}, {"frame": 15, "x": 2, "y": 0.5}]}}},
    {"name": "Blink", "duration": 1,
     "slots": {"hand": {"display": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}],
                        "color": [{"time": 0, "value": "#FFFFFF"}, {"time": 1, "alpha": 0}]},
               "arm": {"display": [{"time": 0.5, "value": -1}]}}}
  ]
})");

// The cache is static state shared by the whole test program, so it is emptied before and after
// each test; otherwise a later test could find this rig by name.
class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ArmatureData::ClearCache();
        std::string error;
        auto data = ArmatureData::FromJson(kRig, "Rig", &error);
        ASSERT_TRUE(data) << error;
        ArmatureData::AddToCache("Rig", data);
    }
    void TearDown() override { ArmatureData::ClearCache(); }

    Armature& Make(const char* name = "rig") {
        Object& o = tw.Create(name);
        auto* a = o.AddComponent<Armature>();
        EXPECT_TRUE(a->SetArmature("Rig"));
        return *a;
    }
    // Records the events of an armature.
    std::vector<std::string>& Record(Armature& a) {
        // Listens to kComplete alone, so an empty list means that no play has run out. Finished
        // loops are not recorded.
        a.AddEventListener(Armature::kComplete, [this](const ArmatureEvent& e) { events.push_back(e.type + ":" + e.animation); });
        return events;
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(events.begin(), events.end(), what)); }

    TestWorld tw;
    std::vector<std::string> events;
};

// Swing lasts 1 s, so two plays need 120 frames. Frame 119 is at about 1.98 s and must be silent;
// 200 further frames must not send the event again.
TEST_F(ArmatureTest, PlayedTwiceSendsOneCompleteAfterTwoDurations) {
    Armature& a = Make();
    Record(a);
    ASSERT_TRUE(a.Play("Swing", 2));
    tw.Step(119);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(a.IsPlaying());
    tw.Step(1);
    EXPECT_EQ(events, std::vector<std::string>{"complete:Swing"});
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_FALSE(a.IsPlaying());
    tw.Step(200);
    EXPECT_EQ(events.size(), 1u);
    // Holds the last frame.
    EXPECT_NEAR(a.BoneLocal("arm")->rotation, 90.0f, 1e-4);
}

TEST_F(ArmatureTest, PlayCountMinusOneUsesTheStoredCount) {
    Armature& a = Make();
    Record(a);
    // -1 falls back to the count in the file, 3 for Swing, so the play ends at 3 s and 2.5 s is
    // still too early.
    a.Play("Swing", -1);
    tw.StepSeconds(2.5f);
    EXPECT_TRUE(events.empty());
    tw.StepSeconds(0.5f);
    EXPECT_EQ(Count("complete:Swing"), 1);
}

// A count of 0 means endless, whether it comes from the file or from the call, and kLoopComplete
// marks the passes instead.
TEST_F(ArmatureTest, EndlessLoopNeverSendsComplete) {
    Armature& a = Make();
    Record(a);
    int loops = 0;
    a.AddEventListener(Armature::kLoopComplete, [&](const ArmatureEvent&) { ++loops; });
    a.Play("Hop"); // stored count 0
    tw.StepSeconds(5.0f);
    a.Play("Swing", 0); // 0 overrides the stored 3
    tw.StepSeconds(5.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FALSE(a.IsCompleted());
    EXPECT_GE(loops, 14); // 10 of Hop (0.5 s each), 5 of Swing, give or take the boundary frame
}

TEST_F(ArmatureTest, HoldAtProgressPosesTheBonesHalfway) {
    Armature& a = Make();
    ASSERT_TRUE(a.GotoAndStopByProgress("Swing", 0.5f));
    tw.Step(30);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.LastAnimationName(), "Swing");
    auto arm = a.BoneLocal("arm");
    ASSERT_TRUE(arm);
    // Half of the 90 degree turn is 45; half of the 10 px slide is 5, added to the arm's rest x of
    // 10.
    EXPECT_NEAR(arm->rotation, 45.0f, 1e-4);
    EXPECT_NEAR(arm->x, 15.0f, 1e-4);
    // The hand rides on the turned arm: 20 px along 45 degrees from (15, 0).
    const float r = 20.0f * std::sqrt(0.5f);
    const Vec3 hand = a.BoneWorld("hand")->Translation();
    EXPECT_NEAR(hand.x, 15 + r, 1e-3);
    EXPECT_NEAR(hand.y, r, 1e-3);
    // The slot object that draws the hand sits there, in world units, turned with the arm.
    Object* slot = a.SlotObject("hand");
    ASSERT_TRUE(slot);
    EXPECT_NEAR(slot->GetTransform().Position().x, (15 + r) / 100, 1e-5);
    EXPECT_NEAR(slot->GetTransform().Position().y, r / 100, 1e-5);
    EXPECT_NEAR(slot->GetTransform().LocalEuler().z, 45.0f, 1e-3);
}

// Translate keys are offsets from the rest pose, and a key without x adds nothing to it. A key's
// curve shapes the stretch up to the next key: out-quad at 0.5 gives 1 - 0.5 * 0.5 = 0.75 of 6 px,
// which is 4.5. The scale keys name no curve and run linearly.
TEST_F(ArmatureTest, EaseAndScaleKeysApplyOnTopOfTheRestPose) {
    Armature& a = Make();
    a.GotoAndStopByProgress("Hop", 0.5f);
    auto hand = a.BoneLocal("hand");
    EXPECT_NEAR(hand->x, 20.0f, 1e-5);        // rest x kept
    EXPECT_NEAR(hand->y, 6.0f * 0.75f, 1e-4); // out-quad at 0.5
    EXPECT_NEAR(hand->scaleX, 1.5f, 1e-5);
    EXPECT_NEAR(hand->scaleY, 0.75f, 1e-5);
}

// First means first in the file. A refused Play leaves the last name as it was, and names are
// matched with regard to case.
TEST_F(ArmatureTest, EmptyNamePlaysTheFirstAnimation) {
    Armature& a = Make();
    EXPECT_TRUE(a.Play());
    EXPECT_EQ(a.LastAnimationName(), "Swing");
    EXPECT_FALSE(a.Play("Nope"));
    EXPECT_EQ(a.LastAnimationName(), "Swing");
    EXPECT_EQ(a.AnimationNames(), (std::vector<std::string>{"Swing", "Hop", "Blink"}));
    EXPECT_TRUE(a.HasAnimation("Hop"));
    EXPECT_FALSE(a.HasAnimation("hop"));
}

// At half speed the 1 s of Swing takes 2 s of world time: 1.9 s reaches 0.95 s of the animation,
// 2.1 s reaches 1.05 s.
TEST_F(ArmatureTest, PlaybackSpeedStretchesTime) {
    Armature& a = Make();
    Record(a);
    a.timeScale = 0.5f;
    a.Play("Swing", 1);
    tw.StepSeconds(1.9f);
    EXPECT_TRUE(events.empty());
    tw.StepSeconds(0.2f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ArmatureTest, ListenersAreRemovedByToken) {
    Armature& a = Make();
    int first = 0, second = 0;
    const int t1 = a.AddEventListener(Armature::kComplete, [&](const ArmatureEvent&) { ++first; });
    a.AddEventListener(Armature::kComplete, [&](const ArmatureEvent&) { ++second; });
    EXPECT_TRUE(a.RemoveEventListener(t1));
    EXPECT_FALSE(a.RemoveEventListener(t1));
    a.Play("Swing", 1);
    tw.StepSeconds(1.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The listener changes the armature while the event is still being sent. The chain is Blink,
// Swing, Blink at 1 s each; the third completion finds the order list used up and destroys the
// object at about 3 s, within the 3.5 s stepped.
TEST_F(ArmatureTest, CompleteListenerMayPlayOnOrDestroyTheObject) {
    Armature& a = Make();
    std::vector<std::string> order{"Swing", "Blink"};
    size_t next = 0;
    a.AddEventListener(Armature::kComplete, [&](const ArmatureEvent& e) {
        if (next < order.size()) e.armature->Play(order[next++], 1);
        else tw->Destroy(e.armature->GetObject());
    });
    a.Play("Blink", 1);
    tw.StepSeconds(3.5f);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(tw->Find("rig"), nullptr);
}

TEST_F(ArmatureTest, SlotDisplaysFollowKeysAndCode) {
    Armature& a = Make();
    EXPECT_EQ(a.SlotNames(), (std::vector<std::string>{"arm", "hand"})); // draw order
    EXPECT_EQ(a.SlotDisplayIndex("hand"), 0);
    // An unknown slot gives an empty result rather than a number, since 0 and -1 are both values a
    // slot can have.
    EXPECT_FALSE(a.SlotDisplayIndex("tail"));
    EXPECT_TRUE(a.SetSlotDisplayIndex("hand", 1));
    EXPECT_FALSE(a.SetSlotDisplayIndex("hand", 2));
    EXPECT_FALSE(a.SetSlotDisplayIndex("tail", 0));
    EXPECT_EQ(a.SlotDisplayIndex("hand"), 1);

    a.Play("Blink", 1);
    EXPECT_EQ(a.SlotDisplayIndex("hand"), 0); // the key at 0 s
    EXPECT_EQ(a.SlotDisplayIndex("arm"), -1); // before its first key (0.5 s) that key's value holds
    tw.StepSeconds(0.4f);
    EXPECT_EQ(a.SlotDisplayIndex("hand"), 0);
    tw.StepSeconds(0.2f);
    EXPECT_EQ(a.SlotDisplayIndex("hand"), 1);
    // Set by code between keys: holds until a key is reached.
    a.SetSlotDisplayIndex("hand", 0);
    tw.Step(3);
    EXPECT_EQ(a.SlotDisplayIndex("hand"), 0);

    // Colour keys fade the slot; the armature's tint multiplies in.
    a.color = Color{1, 1, 1, 0.5f};
    a.GotoAndStopByProgress("Blink", 0.5f);
    auto* sr = a.SlotObject("hand")->GetComponent<SpriteRenderer>();
    EXPECT_NEAR(sr->color.a, 0.25f, 1e-4);
    auto* arm = a.SlotObject("arm")->GetComponent<SpriteRenderer>();
    EXPECT_NEAR(arm->color.r, 1.0f, 1e-4);
    EXPECT_NEAR(arm->color.g, 0.0f, 1e-4);
    EXPECT_NEAR(arm->color.a, 0.5f * 128.0f / 255.0f, 1e-4);
}

// BoneUpdates is a running count, so the checks take differences. A bone is due for an update when
// it or a bone above it has moved.
TEST_F(ArmatureTest, BoneMatricesAreRecomputedOnlyWhenThePoseChanges) {
    Armature& a = Make();
    a.Play("Hop"); // moves only the hand, a leaf
    tw.Step(2);
    const uint64_t before = a.BoneUpdates();
    tw.Step(10);
    EXPECT_EQ(a.BoneUpdates() - before, 10u); // one bone per frame
    a.Stop();
    const uint64_t stopped = a.BoneUpdates();
    tw.Step(30);
    EXPECT_EQ(a.BoneUpdates(), stopped);
    // Moving the arm moves the hand too.
    a.GotoAndStopByProgress("Swing", 0.25f);
    // The arm and its child make two; the root does not move. The y below also shows that the hand
    // has left the Hop pose: its rest offset of 20 px at 22.5 degrees gives about 7.65, with no
    // hop height added.
    EXPECT_EQ(a.BoneUpdates() - stopped, 2u);
    EXPECT_NEAR(a.BoneWorld("hand")->Translation().y, 20.0f * std::sin(22.5f * kDeg2Rad), 1e-3);
}

TEST_F(ArmatureTest, SceneFieldsPlayOnStart) {
    // In nlohmann's brace lists, one made up of pairs that start with a string becomes an object
    // and other lists become arrays, so the scene object and its component each need an extra pair
    // of braces.
    json scene = {
        {"objects",
         {{{"name", "Waver"},
           {"position", {2, 1, 0}},
           {"components",
            {{{"type", "Armature"}, {"armatureName", "Rig"}, {"animation", "Swing"}, {"playTimes", 1}, {"sortingOrder", 7}}}}}}}};
    ASSERT_TRUE(tw.Load(scene));
    auto* a = tw->Find("Waver")->GetComponent<Armature>();
    ASSERT_TRUE(a);
    Record(*a);
    tw.StepSeconds(1.05f);
    EXPECT_EQ(events, std::vector<std::string>{"complete:Swing"});
    auto* sr = a->SlotObject("arm")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sortingOrder, 7);
    // The object stands at x = 2; the arm ends at its rest 10 px plus the slide of 10 px, 0.2
    // units further.
    EXPECT_NEAR(a->SlotObject("arm")->GetTransform().Position().x, 2.2f, 1e-4);
}

// Slot objects live under a child named [slots], so copying the object could leave copied slots
// beside newly built ones. One root must remain, and the copy must not share slot objects with the
// original.
TEST_F(ArmatureTest, CopyOfAnArmatureHasOneSetOfSlots) {
    Armature& a = Make("original");
    Object* copy = tw->Instantiate(a.GetObject());
    ASSERT_TRUE(copy);
    tw.Step();
    int roots = 0;
    for (const auto& ch : copy->Children()) roots += ch->Name() == "[slots]";
    EXPECT_EQ(roots, 1);
    auto* b = copy->GetComponent<Armature>();
    ASSERT_TRUE(b);
    EXPECT_NE(b->SlotObject("hand"), a.SlotObject("hand"));
    EXPECT_EQ(b->SlotObject("hand")->Parent()->Parent(), copy);
}

// A failed lookup must leave a component that can still be called and stepped.
TEST_F(ArmatureTest, MissingArmatureIsLoggedAndHarmless) {
    Object& o = tw.Create("ghost");
    auto* a = o.AddComponent<Armature>();
    EXPECT_FALSE(a->SetArmature("NoSuchArmature"));
    EXPECT_TRUE(Log::Contains("armature not found: NoSuchArmature"));
    EXPECT_FALSE(a->Play("Wave"));
    EXPECT_FALSE(a->GotoAndStopByProgress("Wave", 0.5f));
    EXPECT_TRUE(a->AnimationNames().empty());
    tw.Step(5);
}

struct MalformedCase {
    const char* what;
    const char* doc;
    const char* reason; // part of the message
};

// The documents are valid JSON, since json::parse would otherwise throw before the check; what is
// wrong is their content.
const MalformedCase kMalformed[] = {
    {"no bones", R"({"bones": []})", "no bones"},
    {"unknown parent", R"({"bones": [{"name": "a", "parent": "b"}]})", "unknown parent"},
    {"parent loop", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "loop"},
    {"slot on unknown bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "unknown bone"},
    {"number as text", R"({"bones": [{"name": "a", "x": "12"}]})", "not a number"},
    {"bad colour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "color": "#12"}]})", "colour"},
    {"unknown curve",
     R"({"bones": [{"name": "a"}], "animations": [{"name": "A", "bones": {"a": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}]})",
     "curve"},
    {"timeline of unknown bone", R"({"bones": [{"name": "a"}], "animations": [{"name": "A", "bones": {"z": {}}}]})",
     "unknown bone"},
    {"display out of range",
     R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "displays": [{"sprite": ""}]}], "animations": [{"name": "A", "slots": {"s": {"display": [{"time": 0, "value": 3}]}}}]})",
     "display"},
    {"negative play count", R"({"bones": [{"name": "a"}], "animations": [{"name": "A", "playTimes": -2}]})", "playTimes"},
    {"not an object", R"([1, 2])", "not an object"},
};

// A refusal is a null result together with a message. Matching a fragment leaves the wording free
// to change, yet shows which check fired.
TEST(ArmatureData, MalformedDocumentsAreRefusedWithAReason) {
    for (const auto& c : kMalformed) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(ArmatureData::FromJson(json::parse(c.doc), "Bad", &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ArmatureData, FramesAndSecondsGiveTheSameTimes) {
    auto data = ArmatureData::FromJson(kRig, "Rig");
    ASSERT_TRUE(data);
    const AnimationData* hop = data->FindAnimation("Hop");
    ASSERT_TRUE(hop);
    EXPECT_FLOAT_EQ(hop->duration, 0.5f);
    EXPECT_EQ(hop->playTimes, 0);
    EXPECT_FLOAT_EQ(hop->bones[0].translate.keys[1].time, 0.5f);
    // Bones are stored parents first whatever the file order.
    EXPECT_EQ(data->bones[0].name, "root");
    EXPECT_EQ(data->bones[static_cast<size_t>(data->FindBone("hand"))].parent, data->FindBone("arm"));
    // A stepped key holds its value up to the next key.
    Timeline<float> t;
    // A key is time, value, curve. Stepped on the first key holds 1 until exactly 1 s, where the
    // value jumps to 5; times outside the keys take the nearest key's value.
    t.keys = {{0, 1, {KeyCurve::Kind::Stepped}}, {1, 5, {}}};
    EXPECT_FLOAT_EQ(t.Sample(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(t.Sample(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(t.Sample(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(t.Sample(3.0f), 5.0f);
}

} // namespace
} // namespace eng

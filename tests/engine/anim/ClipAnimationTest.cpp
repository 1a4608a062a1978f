/*
 * Checks that keyframe clips move the right objects and end in the right way. Most tests load a
 * scene from JSON whose ClipAnimation carries its clips, step the world by 60 frames a second, and
 * read transforms and colours back from the door and its children. One test takes its clip from a
 * file in a temporary resource root instead, and the last one gives the clip parser bad documents
 * without a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace eng {
namespace {

using nlohmann::json;
using test::TestWorld;

// A door whose panel swings open and fades while the knob slides along it.
json DoorScene(json clips, bool automatic = true) {
    // The clips value goes into the scene as given: tests pass either an array of clips or one
    // clip object.
    return {{"objects",
             {{{"name", "Door"},
               {"components", {{{"type", "ClipAnimation"}, {"clips", clips}, {"playAutomatically", automatic}}}},
               {"children",
                {{{"name", "Panel"},
                  {"components", {{{"type", "SpriteRenderer"}}}},
                  {"children", {{{"name", "Knob"}, {"position", {0.5, 0, 0}}}}}}}}}}}};
}

// Paths start from the object that has the ClipAnimation; the last curve has no path and so scales
// the door itself.
const json kOpen = json::parse(R"({"name": "Open", "curves": [
  {"path": "Panel", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
  {"path": "Panel/Knob", "property": "position.x", "keys": [{"time": 0, "value": 0.5}, {"time": 1, "value": 2.5}]},
  {"path": "Panel", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
  {"property": "scale", "keys": [{"time": 0, "value": 1, "curve": "stepped"}, {"time": 0.75, "value": [2, 3]}]}
]})");

TEST(ClipAnimation, PosesAChildByPath) {
    TestWorld tw;
    ASSERT_TRUE(tw.Load(DoorScene(json::array({kOpen}))));
    Object* door = tw->Find("Door");
    Object* panel = tw->Find("Door/Panel");
    Object* knob = tw->Find("Door/Panel/Knob");
    auto* anim = door->GetComponent<ClipAnimation>();
    tw.StepSeconds(0.5f);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    // At 0.5 s the linear curves are half way: 45 degrees, and (0.5 + 2.5) / 2 = 1.5 for the knob.
    // Its y has no curve and must stay untouched.
    EXPECT_NEAR(panel->GetTransform().LocalEuler().z, 45.0f, 1e-3);
    EXPECT_NEAR(knob->GetTransform().LocalPosition().x, 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(knob->GetTransform().LocalPosition().y, 0.0f);
    EXPECT_NEAR(panel->GetComponent<SpriteRenderer>()->color.a, 0.5f, 1e-4);
    EXPECT_EQ(door->GetTransform().LocalScale(), Vec3::One()); // stepped until 0.75 s
    tw.StepSeconds(0.6f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(panel->GetTransform().LocalEuler().z, 90.0f, 1e-4);
    EXPECT_NEAR(knob->GetTransform().LocalPosition().x, 2.5f, 1e-4);
    // The key gives two numbers, [2, 3], so z stays 1. The final pose remains after the clip has
    // stopped.
    EXPECT_EQ(door->GetTransform().LocalScale(), (Vec3{2, 3, 1}));
}

struct WrapCase {
    const char* mode;
    float x; // after 1.25 s of a 1 s clip from 0 to 1
    bool playing;
};

// 75 frames are 1.25 s. Loop wraps to 0.25 and pingPong has turned back to 2 - 1.25 = 0.75. Once
// and clampForever both rest at 1, and IsPlaying alone tells them apart.
TEST(ClipAnimation, WrapModesDecideWhatFollowsTheEnd) {
    const WrapCase cases[] = {
        {"once", 1.0f, false}, {"loop", 0.25f, true}, {"pingPong", 0.75f, true}, {"clampForever", 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TestWorld tw;
        json clip = {
            {"name", "Slide"},
            {"wrapMode", c.mode},
            {"curves", {{{"property", "position.x"}, {"keys", {{{"time", 0}, {"value", 0}}, {{"time", 1}, {"value", 1}}}}}}}};
        ASSERT_TRUE(tw.Load(DoorScene(clip)));
        auto* anim = tw->Find("Door")->GetComponent<ClipAnimation>();
        tw.Step(75);
        EXPECT_NEAR(tw->Find("Door")->GetTransform().LocalPosition().x, c.x, 1e-3);
        EXPECT_EQ(anim->IsPlaying(), c.playing);
    }
}

TEST(ClipAnimation, QueuedClipFollowsAOnceClip) {
    TestWorld tw;
    json a = {{"name", "Up"},
              {"curves", {{{"property", "position.y"}, {"keys", {{{"time", 0}, {"value", 0}}, {{"time", 0.5}, {"value", 1}}}}}}}};
    json b = {{"name", "Right"},
              {"curves", {{{"property", "position.x"}, {"keys", {{{"time", 0}, {"value", 0}}, {{"time", 0.5}, {"value", 1}}}}}}}};
    ASSERT_TRUE(tw.Load(DoorScene(json::array({a, b}), false)));
    Object* door = tw->Find("Door");
    auto* anim = door->GetComponent<ClipAnimation>();
    tw.Step(5);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->ClipNames(), (std::vector<std::string>{"Up", "Right"}));
    ASSERT_TRUE(anim->PlayQueued("Up")); // nothing playing: starts now
    ASSERT_TRUE(anim->PlayQueued("Right"));
    EXPECT_TRUE(anim->IsPlaying("Up"));
    // Up ends at 0.5 s and the queued clip takes over. Right has no curve for y, so the height
    // that Up reached is kept.
    tw.StepSeconds(0.55f);
    EXPECT_TRUE(anim->IsPlaying("Right"));
    EXPECT_FLOAT_EQ(door->GetTransform().LocalPosition().y, 1.0f);
    tw.StepSeconds(0.2f);
    anim->Stop();
    const float x = door->GetTransform().LocalPosition().x;
    EXPECT_GT(x, 0.1f);
    tw.StepSeconds(0.5f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(door->GetTransform().LocalPosition().x, x);
    EXPECT_FALSE(anim->Play("Sideways"));
}

TEST(ClipAnimation, ClipsComeFromFilesUnderClips) {
    const auto dir = std::filesystem::temp_directory_path() / "lh-anim-clips";
    std::filesystem::create_directories(dir / "clips");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the scene loads it.
    std::ofstream(dir / "clips" / "Bounce.json")
        << R"({"clips": [{"name": "Bounce", "wrapMode": "loop", "curves": [{"property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 2, "curve": "outQuad"}, {"time": 1, "value": 0}]}]}]})";
    const auto roots = Resources::Roots();
    // The roots and the clip cache are shared by the whole test program. Both are put back at the
    // end, so later tests find neither this folder nor a cached Bounce.
    Resources::SetRoots({dir});
    AnimationClip::ClearCache();
    {
        // The inner scope ends the world before the roots are restored and the folder is deleted.
        TestWorld tw;
        json scene = {
            {"objects", {{{"name", "Ball"}, {"components", {{{"type", "ClipAnimation"}, {"clipFiles", {"Bounce"}}}}}}}}};
        ASSERT_TRUE(tw.Load(scene));
        tw.StepSeconds(1.5f);
        EXPECT_TRUE(tw->Find("Ball")->GetComponent<ClipAnimation>()->IsPlaying("Bounce"));
        EXPECT_NEAR(tw->Find("Ball")->GetTransform().LocalPosition().y, 2.0f, 1e-3); // the top of a bounce
        // Now at 0.75 s of the loop, half way down. The curve on the 0.5 s key shapes the stretch
        // after it: out-quad has covered 0.75 of the way from 2 to 0, which leaves 0.5.
        tw.StepSeconds(0.25f);
        EXPECT_NEAR(tw->Find("Ball")->GetTransform().LocalPosition().y, 0.5f, 1e-3); // out-quad on the way down
    }
    Resources::SetRoots(roots);
    AnimationClip::ClearCache();
    std::filesystem::remove_all(dir);
}

// A refusal is an empty list and a message, with no partial result: two clips of one name lose
// both. The cases also cover the three accepted shapes, a single clip, an array and an object with
// clips.
TEST(AnimationClip, MalformedClipsAreRefusedWithAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"curves": []})", "no name"},
        {R"({"name": "A", "wrapMode": "sometimes"})", "wrapMode"},
        {R"({"name": "A", "curves": [{"property": "wobble", "keys": []}]})", "unknown property"},
        {R"({"name": "A", "curves": [{"property": "position.w", "keys": []}]})", "unknown property"},
        {R"({"name": "A", "curves": [{"property": "position", "keys": [{"time": 0, "value": 3}]}]})", "position"},
        {R"({"name": "A", "curves": [{"property": "color", "keys": [{"time": 0, "value": "#12"}]}]})", "colour"},
        {R"({"name": "A", "curves": [{"property": "alpha", "keys": [{"time": -1, "value": 1}]}]})", "negative"},
        {R"([{"name": "A"}, {"name": "A"}])", "two clips"},
        {R"({"clips": []})", "no clips"},
    };
    for (const auto& [doc, reason] : cases) {
        SCOPED_TRACE(doc);
        std::string error;
        EXPECT_TRUE(AnimationClip::FromJson(json::parse(doc), &error).empty());
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace eng

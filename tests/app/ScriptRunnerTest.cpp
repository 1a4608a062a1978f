/*
 * Parses small JSON scripts and plays them against a test world, checking the pointer and key
 * input that each step produces. A script passes through ScriptRunner::Parse, and then every frame
 * goes through BeforeFrame, a world step and AfterFrame, in that order, until the runner is done.
 * A component in the world records the input it sees during its update, and the tests compare that
 * record with screen points worked out from a fixed camera. The journal and the error log are
 * reached through static calls, not through the fixture, so what they hold is not tied to one
 * test's world.
 */
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

using json = nlohmann::json;

// Records what the primary pointer does each frame.
class PointerLog : public Component {
    ENG_COMPONENT(PointerLog)
    std::vector<std::pair<TouchPhase, Vec2>> events;
    std::vector<std::string> keys;
    void Update() override {
        auto& in = GetWorld().Sys<InputSystem>();
        // Adds one entry per touch per frame and nothing on frames without a touch, so the number
        // of events also measures how long the pointer was down.
        for (const auto& t : in.Touches()) events.emplace_back(t.phase, t.position);
        if (in.GetKeyDown("Back")) keys.push_back("down");
        if (in.GetKeyUp("Back")) keys.push_back("up");
    }
};
ENG_REGISTER(PointerLog);

struct Fixture {
    TestWorld tw;
    // Points to a component living in tw's world, so it is valid only as long as tw is, and is not
    // deleted here.
    PointerLog* log = nullptr;
    Fixture() {
        Object& cam = tw.Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>()->orthographicSize = 3.6f; // 100 px per unit on 1280 x 720
        Object& target = tw.Create("Target");
        // World (0, 0) falls on the screen centre (640, 360), so at 100 px per unit this object
        // appears at (840, 460).
        target.GetTransform().SetPosition({2, 1, 0});
        target.SetTag("Spot");
        log = tw.Create("Log").AddComponent<PointerLog>();
    }
    // Runs the script to its end (or a frame cap) the way the runner does.
    ScriptRunner Run(const json& script, int cap = 2000) {
        std::string error;
        auto r = ScriptRunner::Parse(script, error);
        EXPECT_TRUE(r.has_value()) << error;
        for (int i = 0; i < cap && r && !r->Done(); ++i) {
            r->BeforeFrame(tw.world());
            // BeforeFrame can itself finish the script; leaving here avoids stepping a frame that
            // no step asked for.
            if (r->Done()) break;
            tw.Step();
            r->AfterFrame(tw.world());
        }
        return std::move(*r);
    }
};

TEST(ScriptRunner, TapOnAnObjectPressesAndReleasesAtItsScreenPoint) {
    Fixture f;
    ScriptRunner r = f.Run(json::array({{{"tap", {{"object", "Target"}, {"offset", {0.5, 0}}}}}}));
    EXPECT_FALSE(r.Failed()) << r.Error();
    // Exactly a press and a release, with no move in between.
    ASSERT_EQ(f.log->events.size(), 2u);
    EXPECT_EQ(f.log->events[0].first, TouchPhase::Began);
    EXPECT_EQ(f.log->events[1].first, TouchPhase::Ended);
    // Two units for the object plus 0.5 for the offset make 2.5 units, or 250 px right of the
    // centre.
    EXPECT_NEAR(f.log->events[0].second.x, 640 + 250, 1e-3);
    EXPECT_NEAR(f.log->events[0].second.y, 360 + 100, 1e-3);
}

TEST(ScriptRunner, HeldTakesItsPictureWhileThePointerIsStillDown) {
    Fixture f;
    std::string error;
    auto r = ScriptRunner::Parse(
        json::array(
            {{{"drag", {{"from", {{"world", {0, 0}}}}, {"to", {{"world", {1, 0}}}}, {"seconds", 0.2}}}, {"held", "aim.png"}},
             {{"press", {{"world", {0, 0}}}}, {"seconds", 0.1}, {"held", "hold.png"}}}),
        error);
    ASSERT_TRUE(r) << error;
    std::vector<std::pair<std::string, bool>> shots; // file, pointer held when taken
    // Has to be set between parsing and the first frame, which is why this test runs its own loop
    // instead of Fixture::Run. It notes the button state at the moment the picture is asked for.
    r->screenshot = [&](const std::filesystem::path& file) {
        shots.emplace_back(file.string(), f.tw->Sys<InputSystem>().GetMouseButton(0));
        return true;
    };
    for (int i = 0; i < 200 && !r->Done(); ++i) {
        r->BeforeFrame(f.tw.world());
        if (r->Done()) break;
        f.tw.Step();
        r->AfterFrame(f.tw.world());
    }
    EXPECT_FALSE(r->Failed()) << r->Error();
    EXPECT_EQ(shots, (std::vector<std::pair<std::string, bool>>{{"aim.png", true}, {"hold.png", true}}));
    EXPECT_EQ(f.log->events.back().first, TouchPhase::Ended);
    // "held" is refused on a tap, and on a press when its value is not a file name.
    for (const json& bad : {json::array({{{"tap", {{"world", {0, 0}}}}, {"held", "x.png"}}}),
                            json::array({{{"press", {{"world", {0, 0}}}}, {"held", 3}}})})
        EXPECT_FALSE(ScriptRunner::Parse(bad, error)) << bad.dump();
}

TEST(ScriptRunner, DragMovesEveryFrameFromStartToEnd) {
    Fixture f;
    ScriptRunner r =
        f.Run(json::array({{{"drag", {{"from", {{"world", {0, 0}}}}, {"to", {{"tag", "Spot"}}}, {"seconds", 0.5}}}}}));
    EXPECT_FALSE(r.Failed()) << r.Error();
    // Half a second at 60 frames a second is 30 frames, each with at least one event.
    ASSERT_GE(f.log->events.size(), 30u);
    EXPECT_EQ(f.log->events.front().first, TouchPhase::Began);
    EXPECT_EQ(f.log->events.front().second, (Vec2{640, 360}));
    EXPECT_EQ(f.log->events.back().first, TouchPhase::Ended);
    EXPECT_NEAR(f.log->events.back().second.x, 840, 1e-3);
    // Event 10 is about a third of the way through, so it must lie strictly between the two ends.
    EXPECT_EQ(f.log->events[10].first, TouchPhase::Moved);
    EXPECT_GT(f.log->events[10].second.x, 640);
    EXPECT_LT(f.log->events[10].second.x, 840);
}

TEST(ScriptRunner, PathVisitsEachCornerAndPressHoldsForItsSeconds) {
    Fixture f;
    ScriptRunner r = f.Run(
        json::array({{{"path", {{{"screen", {100, 100}}}, {{"screen", {300, 100}}}, {{"screen", {300, 300}}}}}, {"seconds", 1.0}},
                     {{"press", {{"screen", {10, 10}}}}, {"seconds", 1.0}}}));
    EXPECT_FALSE(r.Failed()) << r.Error();
    bool sawCorner = false;
    // Accepts a point just past the corner at (300, 100). A straight cut from the first point to
    // the last would be near x = 110 at this height, so it could not pass.
    for (auto& e : f.log->events) sawCorner |= std::fabs(e.second.x - 300) < 8 && std::fabs(e.second.y - 110) < 10;
    EXPECT_TRUE(sawCorner);
    size_t held = 0;
    // The path stays at 100 px or more on both axes, so only the press can match (10, 10).
    for (auto& e : f.log->events) held += e.second == Vec2{10, 10} ? 1 : 0;
    EXPECT_GE(held, 60u) << "a one-second press at 60 frames a second";
    EXPECT_LE(held, 63u);
}

TEST(ScriptRunner, KeyUntilMessageAndWaits) {
    Fixture f;
    ScriptRunner r = f.Run(json::array({{{"key", "Back"}}, {{"frames", 3}}, {{"wait", 0.25}}}));
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(f.log->keys, (std::vector<std::string>{"down", "up"}));

    // Recorded before the next script is even parsed, so the wait has to look back in the journal
    // and not only at new messages.
    Journal::RecordMessage("FINISH_LEVEL", nullptr, json::array({1}));
    ScriptRunner u = f.Run(json::array({{{"until", {{"message", "FINISH_LEVEL"}}}, {"timeout", 1}}}));
    EXPECT_FALSE(u.Failed()) << "a message sent before the wait began still counts";
    ScriptRunner again = f.Run(json::array({{{"until", {{"message", "NEVER"}}}, {"timeout", 0.5}}}));
    EXPECT_TRUE(again.Failed());
    EXPECT_NE(again.Error().find("timed out"), std::string::npos);
}

TEST(ScriptRunner, UnresolvableTargetsFailTheRunWithAnError) {
    Fixture f;
    // In turn: no object of that name, a second "Spot" where only one exists (index counts from
    // 0), an unknown component type, and a field that PointerLog does not have.
    for (const json& target : {json{{"object", "Nobody"}}, json{{"tag", "Spot"}, {"index", 1}}, json{{"component", "NoType"}},
                               json{{"field", "PointerLog.nothing"}}}) {
        ScriptRunner r = f.Run(json::array({{{"tap", target}}}));
        EXPECT_TRUE(r.Failed()) << target.dump();
    }
    EXPECT_FALSE(Log::Errors().empty());
}

TEST(ScriptRunner, MalformedScriptsAreRefusedUpFront) {
    // Every text is valid JSON, so json::parse below succeeds and the refusal comes from
    // ScriptRunner::Parse. Among the broken rules: the root must be an array, a wait cannot be
    // negative, a drag needs both ends, and a step holds one action with one kind of target.
    const char* cases[] = {R"({})",
                           R"([1])",
                           R"([{"jump": 1}])",
                           R"([{"tap": {"object": 3}}])",
                           R"([{"wait": -1}])",
                           R"([{"tap": {"world": [1]}}])",
                           R"([{"until": {"level": 3}}])",
                           R"([{"drag": {"from": {"world": [0, 0]}}}])",
                           R"([{"tap": {"object": "A", "tag": "B"}}])",
                           R"([{"tap": {"object": "A"}, "wait": 1}])"};
    for (const char* text : cases) {
        const json bad = json::parse(text);
        std::string error;
        EXPECT_FALSE(ScriptRunner::Parse(bad, error).has_value()) << bad.dump();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace eng::test

// The ball's aiming, dots and triggers on a small court: a portrait camera at 100 pixels per unit, so
// screen points and world points convert exactly.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Journal.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/core/MessageCenter.h"
#include "game/games/basketball/BallCtrl.h"
#include "game/games/basketball/CheckCleanShot.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec2;
using eng::Vec3;

int Sent(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    return static_cast<int>(std::count_if(m.begin(), m.end(), [&](const auto& x) { return x.name == name; }));
}
std::vector<std::string> SentNames() {
    std::vector<std::string> out;
    for (const auto& m : eng::Journal::Messages()) out.push_back(m.name);
    return out;
}
std::string LastKey(const std::string& name) {
    const auto& m = eng::Journal::Messages();
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        if (it->name == name) return it->key.is_string() ? it->key.get<std::string>() : std::string();
    return {};
}
int Logged(const std::string& text) {
    const auto& l = eng::Log::Lines();
    return static_cast<int>(std::count(l.begin(), l.end(), text));
}

// Camera at the origin, 1080 x 1920 screen, orthographic size 9.6: screen = world * 100 + (540, 960).
nlohmann::json Court() {
    return {{"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {0, 0, -10}},
               {"components", {{{"type", "Camera"}, {"orthographicSize", 9.6}}}}},
              {{"name", "BallPoint"}, {"position", {-3, -4, 0}}},
              {{"name", "PointContainer"}},
              {{"name", "Dot"}, {"id", "dot"}, {"active", false}},
              {{"name", "Ball"},
               {"tag", "Ball"},
               {"components",
                {{{"type", "CircleCollider2D"}, {"radius", 0.4}},
                 {{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                 {{"type", "BallCtrl"}, {"_preLine", "dot"}, {"HitAE", "篮球落地"}, {"AddTimeIndex", 1}}}}}}}};
}

class Ball : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::Screen::SetOrientation(eng::Orientation::Portrait);
        eng::Screen::SetSize(1080, 1920);
        ASSERT_TRUE(tw.Load(Court()));
        tw.Step(2);
        ball = tw->FindComponent<BallCtrl>();
        ASSERT_NE(ball, nullptr);
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::Screen::Reset();
    }
    static Vec2 Screen(Vec2 world) { return world * 100.0f + Vec2{540, 960}; }
    /// A collider object to feed the ball's trigger callback.
    eng::Collider2D& Trigger(const std::string& name, const std::string& tag = "") {
        eng::Object& o = tw.Create(name);
        o.SetTag(tag);
        auto* c = o.AddComponent<eng::BoxCollider2D>();
        c->isTrigger = true;
        return *c;
    }
    int Dots() { return static_cast<int>(tw->Find("PointContainer")->Children().size()); }

    eng::test::TestWorld tw;
    BallCtrl* ball = nullptr;
};

TEST_F(Ball, RestsAtTheBallPointAndAPressLaysDotsAlongTheRisingHalfOnly) {
    EXPECT_EQ(ball->GetTransform().Position(), (Vec3{-3, -4, 0}));
    EXPECT_FLOAT_EQ(ball->_lineGravity, -20);
    // Straight up from the ball, 3 units: power 14.5, angle 90 + 30 = 120 degrees.
    tw.PointerDown(Screen({-3, -1}));
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 14.5f);
    EXPECT_FLOAT_EQ(ball->_clickAngle, 120);
    EXPECT_EQ(LastKey("PlayerAnim"), "Ready");
    const auto& dots = ball->Dots();
    ASSERT_GE(dots.size(), 2u);
    // Every kept dot is at or above the one before it, and the next step would already be lower.
    for (size_t i = 1; i < dots.size(); ++i)
        EXPECT_GE(dots[i]->GetTransform().Position().y, dots[i - 1]->GetTransform().Position().y) << i;
    const int n = static_cast<int>(dots.size());
    EXPECT_LT(ball->DotPosition(n).y, ball->DotPosition(n - 1).y);
    EXPECT_EQ(ball->_lineStep, n);
    EXPECT_EQ(dots[0]->GetTransform().Position(), (Vec3{-3, -4, 0})) << "the first dot sits on the ball";
    // The press lays the dots at 120 degrees (vertical speed 12.56, losing 0.2 per step: seven up to
    // the top); the held steps of the same frame aim at the capped 88 degrees, move them there and add
    // one (the pointer is 3 units out), which the higher arc keeps.
    EXPECT_EQ(n, 8);
    EXPECT_NEAR(ball->MoveSpeed.x, 14.5f * std::cos(88 * 3.14159265f / 180), 1e-4);
    tw.Step();
    EXPECT_EQ(Dots(), n) << "the discarded attempts are gone by the end of the frame";
}

TEST_F(Ball, AReleaseAtExactlyThirteenThrowsNothingAndThePowerGoesBackToTen) {
    // Two units above the ball: 10 + 1.5 * 2 = 13, not above 13.
    tw.PointerDown(Screen({-3, -2}));
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 13);
    tw.PointerUp(Screen({-3, -2}));
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 10);
    EXPECT_FALSE(ball->_isFreezing) << "the ball can be aimed again";
    EXPECT_EQ(LastKey("PlayerAnim"), "Idle");
    EXPECT_EQ(Dots(), 0);
    tw.StepSeconds(1);
    EXPECT_FALSE(ball->_isShot);
    EXPECT_EQ(ball->GetTransform().Position(), (Vec3{-3, -4, 0}));
}

TEST_F(Ball, AStrongReleaseLaunchesAfterAThirdOfASecondAndFliesTheComputedArc) {
    tw.PointerDown(Screen({-3, 0}));
    tw.Step();
    tw.PointerUp(Screen({-3, 0}));
    tw.Step();
    EXPECT_EQ(LastKey("PlayerAnim"), "Shot");
    EXPECT_TRUE(ball->_isFreezing);
    tw.StepSeconds(0.2f);
    EXPECT_FALSE(ball->_isShot);
    tw.StepSeconds(0.2f);
    EXPECT_TRUE(ball->_isShot);
    EXPECT_GT(ball->dTime, 0);
    EXPECT_FLOAT_EQ(ball->GritySpeed.y, ball->Gravity * ball->dTime);
    EXPECT_GT(ball->GetTransform().Position().y, -4) << "it rises";
    EXPECT_GT(ball->GetTransform().Position().x, -3) << "thrown at the capped 88 degrees, a little to the right";
    // Pressing again does nothing: the thrown ball stays frozen.
    tw.PointerDown(Screen({0, 0}));
    tw.Step();
    EXPECT_EQ(Sent("PlayerAnim"), 2);
}

TEST_F(Ball, APressBelowTheBallCountsAsFourUnitsAboveIt) {
    tw.PointerDown(Screen({-1, -6}));
    tw.Step();
    // Start point (-1, 0): power 10 + 1.5 * |(2, 4)|, angle 55 + 30; then the held steps of the same
    // frame measure dy = -6 from that point to the pointer.
    const float pressPower = 10 + 1.5f * std::sqrt(20.0f);
    EXPECT_NEAR(ball->_power, pressPower + 2 * -6, 1e-4);
    EXPECT_FLOAT_EQ(ball->_clickAngle, 49) << "85 + 6 * -6";
}

TEST_F(Ball, APressLeftOfTheBallAimsDownwardsAtFirstThenTheSameFrameClampsTheDirection) {
    // Left of the ball, a hair above it: about 177 + 30 = 207 degrees, a downward throw, so the press
    // lays only the dot on the ball; the held steps of the frame aim at min(207, 88) and add one dot.
    tw.PointerDown(Screen({-5, -3.9f}));
    tw.Step();
    const float pressAngle = 180 - std::atan2(0.1f, 2.0f) * 180 / 3.14159265f;
    EXPECT_NEAR(ball->_clickAngle, pressAngle + 30, 1e-3) << "the stored angle is not capped";
    EXPECT_NEAR(ball->_power, 10 + 1.5f * std::sqrt(4.01f), 1e-4);
    ASSERT_EQ(ball->Dots().size(), 2u);
    EXPECT_EQ(ball->Dots()[0]->GetTransform().Position(), (Vec3{-3, -4, 0}));
    EXPECT_NEAR(ball->MoveSpeed.y, ball->_power * std::sin(88 * 3.14159265f / 180), 1e-4);
    EXPECT_NEAR(ball->Dots()[1]->GetTransform().Position().x, -3 + 0.1f * ball->MoveSpeed.x, 1e-4);
}

TEST_F(Ball, DraggingBackRemovesDotsOnlyWhileMoreThanFourShow) {
    tw.PointerDown(Screen({-3, -1}));
    tw.Step();
    const int start = static_cast<int>(ball->Dots().size());
    ASSERT_GT(start, 4);
    // Straight back towards the ball, 0.55 closer every frame: a dot less each time, down to four.
    Vec2 p{-3, -1};
    for (int i = 0; i < 5; ++i) {
        p.y -= 0.55f;
        tw.PointerMove(Screen(p));
        tw.Step();
    }
    EXPECT_EQ(ball->Dots().size(), 4u);
    EXPECT_EQ(ball->_lineStep, 4);
}

TEST_F(Ball, TheEndOfTheLevelFreezesAimingAndAContinueThawsIt) {
    MessageCenter::DispatchMessage(Msg::kFinishCurLevel, nullptr);
    tw.PointerDown(Screen({-3, 0}));
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 10);
    tw.PointerUp(Screen({-3, 0}));
    tw.Step();
    MessageCenter::DispatchMessage(Msg::kWVContinueBasketball, nullptr);
    tw.PointerDown(Screen({-3, -2}));
    tw.Step();
    EXPECT_FLOAT_EQ(ball->_power, 13);
}

TEST_F(Ball, TheGroundTwiceAsksForTheNextBallOnceButSoundsTwice) {
    eng::Collider2D& ground = Trigger("Floor", "Ground");
    ball->OnTriggerEnter2D(ground);
    ball->OnTriggerEnter2D(ground);
    EXPECT_EQ(Sent("NextBall"), 1);
    EXPECT_EQ(Logged("篮球落地"), 2);
    EXPECT_EQ(ball->GetObject().Layer(), eng::Layers::NameToLayer("PrevBall"));
    tw.StepSeconds(2.4f);
    EXPECT_NE(tw->Find("Ball"), nullptr);
    tw.StepSeconds(0.2f);
    EXPECT_EQ(tw->Find("Ball"), nullptr) << "removed 2.5 seconds after the first touch";
}

TEST_F(Ball, TheSecondCleanShotTriggerCountsOnceWithTheBallsBonusIndex) {
    eng::Collider2D& a = Trigger("CleanA", "CleanShot");
    eng::Collider2D& b = Trigger("CleanB", "CleanShot");
    ball->OnTriggerEnter2D(a);
    EXPECT_EQ(Sent("CleanShot"), 0);
    ball->OnTriggerEnter2D(b);
    ball->OnTriggerEnter2D(a);
    EXPECT_EQ(Sent("CleanShot"), 1);
    EXPECT_EQ(eng::Journal::Messages().back().name, "CleanShot");
    EXPECT_EQ(Logged("-----------空心球------------"), 1);
    EXPECT_EQ(Logged("欢呼声"), 1);
    const auto& m = eng::Journal::Messages();
    auto it = std::find_if(m.begin(), m.end(), [](const auto& x) { return x.name == "CleanShot"; });
    EXPECT_EQ(it->values, nlohmann::json::array({1}));
}

TEST_F(Ball, ACarriedLetterIsAnnouncedBeforeTheGoalAndOnlyOnce) {
    eng::Collider2D& letter = Trigger("Letter_B(Clone)", "Letter");
    eng::Collider2D& other = Trigger("Letter_A(Clone)", "Letter");
    eng::Collider2D& goal = Trigger("GoalCol");
    ball->OnTriggerEnter2D(letter);
    ball->OnTriggerEnter2D(other);
    tw.Step();
    EXPECT_EQ(tw->Find("Letter_B(Clone)"), nullptr) << "picked up";
    EXPECT_NE(tw->Find("Letter_A(Clone)"), nullptr) << "a ball carries one letter";
    ball->OnTriggerEnter2D(goal);
    ball->OnTriggerEnter2D(goal);
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"GetLetter", "Score"}));
    EXPECT_EQ(LastKey("GetLetter"), "Letter_B(Clone)");
}

TEST_F(Ball, ALetterTouchedAfterTheGoalIsTakenButNotAnnounced) {
    ball->OnTriggerEnter2D(Trigger("GoalCol"));
    ball->OnTriggerEnter2D(Trigger("Letter_C(Clone)", "Letter"));
    tw.Step();
    EXPECT_EQ(tw->Find("Letter_C(Clone)"), nullptr);
    EXPECT_EQ(Sent("GetLetter"), 0);
    EXPECT_EQ(Sent("Score"), 1);
}

TEST(Rim, ABallOnTheRimSwitchesTheCleanShotTriggersOffAndSoundsOnce) {
    MessageCenter::ClearMsgListener();
    eng::test::TestWorld tw;
    eng::Object& triggers = tw.Create("CleanShots");
    eng::Object& rim = tw.Create("Rim");
    auto* check = rim.AddComponent<CheckCleanShot>();
    check->_cleanShotGo = &triggers;
    eng::Object& notBall = tw.Create("Item");
    eng::Object& ballObj = tw.Create("Ball");
    ballObj.SetTag("Ball");
    auto* c1 = notBall.AddComponent<eng::BoxCollider2D>();
    auto* c2 = ballObj.AddComponent<eng::BoxCollider2D>();
    check->OnTriggerEnter2D(*c1);
    EXPECT_TRUE(triggers.ActiveSelf()) << "only balls count";
    check->OnTriggerEnter2D(*c2);
    check->OnTriggerEnter2D(*c2);
    EXPECT_FALSE(triggers.ActiveSelf());
    EXPECT_EQ(Logged("打到篮筐"), 1);
}

} // namespace

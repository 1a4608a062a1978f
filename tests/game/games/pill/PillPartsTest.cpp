// The runner's parts that need no scene: the progress map's path and marker, and the rolling number.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MessageCenter.h"
#include "game/core/Messages.h"
#include "game/games/pill/JumpingNumberTextComponent.h"
#include "game/games/pill/PillTrajectory.h"
#include "support/TestWorld.h"

namespace {

using eng::Vec3;

TEST(PillTrajectory, EvenlySpacedPointsOnALineGiveEvenlySpacedSamples) {
    // The extra end points continue the line, so the spline is the line itself, run at even speed.
    const auto s = PillTrajectory::Sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 50);
    ASSERT_EQ(s.size(), 149u); // 50 * 3 - 1
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].x, static_cast<float>(i + 1) / 75.0f, 1e-4f) << i;
        EXPECT_NEAR(s[i].y, 0, 1e-5f) << i;
    }
}

TEST(PillTrajectory, ASegmentPassesThroughItsCornerPoints) {
    const std::vector<Vec3> pts{{0, 0, 0}, {100, 50, 0}, {200, -30, 0}, {300, 10, 0}};
    const auto s = PillTrajectory::Sample(pts, 50);
    ASSERT_EQ(s.size(), 199u);
    // t = i / 200 with three segments: the corners fall where t * 3 is whole, i = 200 / 3 * j, which
    // are not sample indices, so check the neighbours bracket the corner closely.
    for (int j = 1; j <= 2; ++j) {
        const size_t i = static_cast<size_t>(std::floor(200.0 * j / 3.0)) - 1;
        EXPECT_NEAR(s[i].x, pts[static_cast<size_t>(j)].x, 3.0f) << j;
        EXPECT_NEAR(s[i].y, pts[static_cast<size_t>(j)].y, 3.0f) << j;
    }
}

TEST(PillTrajectory, AClosedPathJoinsSmoothly) {
    const std::vector<Vec3> square{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}};
    const auto closed = PillTrajectory::Sample(square, 50);
    ASSERT_EQ(closed.size(), 249u);
    // The direction leaving the join matches the direction arriving at it (both about (1, -1): the
    // chords one sample long differ a little on the curve).
    const Vec3 out = closed.front() - square.front();
    const Vec3 in = square.back() - closed.back();
    EXPECT_NEAR(out.x / out.Length(), in.x / in.Length(), 0.06f);
    EXPECT_NEAR(out.y / out.Length(), in.y / in.Length(), 0.06f);
    // An open path that happens to start the same way leaves straight along its first edge instead.
    const auto open = PillTrajectory::Sample({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 50);
    EXPECT_NEAR(open.front().y, 0, 0.5f);
    EXPECT_GT(std::abs(out.y), 0.5f);
}

TEST(PillTrajectory, TooFewPointsGiveNoPath) {
    EXPECT_TRUE(PillTrajectory::Sample({}, 50).empty());
    EXPECT_TRUE(PillTrajectory::Sample({{1, 2, 0}}, 50).empty());
}

class PillMarker : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
    }
    void TearDown() override {
        MessageCenter::ClearMsgListener();
        eng::KeyValueStore::Main().DeleteAll();
    }
    PillTrajectory* Make(int points) {
        eng::Object& map = tw.Create("Map");
        map.SetActive(false);
        auto* marker = tw.Create("Marker", &map).AddComponent<PillTrajectory>();
        for (int i = 0; i < points; ++i) {
            eng::Object& p = tw.Create("P" + std::to_string(i), &map);
            p.GetTransform().SetLocalPosition({static_cast<float>(i) * 10, 0, 0});
            marker->basePoint.emplace_back(&p);
        }
        map.SetActive(true);
        return marker;
    }
    void Send(float metres) { MessageCenter::DispatchMessage(Msg::kPillTrajectory, MessageEntity(std::nullopt, metres)); }
    eng::test::TestWorld tw;
};

TEST_F(PillMarker, RunsFromTheOldTotalToTheNewOne) {
    PillTrajectory* m = Make(30); // 1499 samples: 500 metres fit
    eng::KeyValueStore::Main().SetInt("PillTotalDis", 250);
    Send(100);
    EXPECT_FLOAT_EQ(m->length, 270); // 100 / 500 * 1350
    EXPECT_TRUE(m->_isMove);
    EXPECT_NEAR(m->GetTransform().LocalPosition().x, m->samples[270].x, 1e-4f);
    tw.StepSeconds(10);
    // It stops once past 250 * 1350 / 500 = 675.
    EXPECT_GE(m->length, 675);
    EXPECT_LT(m->length, 675 + 120.0f / 60 + 0.01f);
}

TEST_F(PillMarker, APathShorterThan500MetresStopsAtItsEnd) {
    PillTrajectory* m = Make(3); // 149 samples only
    eng::KeyValueStore::Main().SetInt("PillTotalDis", 500);
    Send(500);
    EXPECT_FLOAT_EQ(m->length, 147);
    tw.StepSeconds(1);
    EXPECT_FLOAT_EQ(m->length, 147);
    EXPECT_NEAR(m->GetTransform().LocalPosition().x, m->samples[147].x, 1e-4f);
}

class RollingNumber : public ::testing::Test {
protected:
    JumpingNumberTextComponent* Make(int places) {
        eng::Object& canvas = tw.Create("Canvas");
        canvas.AddComponent<eng::RectTransform>();
        canvas.AddComponent<eng::Canvas>();
        eng::Object& root = tw.Create("Number", &canvas);
        root.SetActive(false);
        root.AddComponent<eng::RectTransform>();
        auto* n = root.AddComponent<JumpingNumberTextComponent>();
        for (int i = 0; i < places; ++i) {
            for (auto* list : {&n->_numbers, &n->_unactiveNumbers}) {
                eng::Object& o = tw.Create("D" + std::to_string(i), &root);
                o.AddComponent<eng::RectTransform>()->sizeDelta = {60, 90};
                list->emplace_back(o.AddComponent<eng::Text>());
            }
        }
        root.SetActive(true);
        return n;
    }
    eng::test::TestWorld tw;
};

TEST_F(RollingNumber, CountsUpInStepsOfTheThirtiethAndEndsExactlyOnTheTarget) {
    auto* n = Make(3);
    EXPECT_EQ(n->_numberSize.y, 90);
    int completed = 0;
    n->OnComplete = [&] { ++completed; };
    n->Change(0, 45);
    EXPECT_EQ(n->_speed, 2);
    EXPECT_EQ(n->_curNumber, 2) << "the first step happens at once";
    std::vector<int> seen{n->_curNumber};
    for (int i = 0; i < 200 && n->_isJumping; ++i) {
        tw.Step();
        if (seen.back() != n->_curNumber) seen.push_back(n->_curNumber);
    }
    EXPECT_FALSE(n->_isJumping);
    EXPECT_EQ(n->_curNumber, 45);
    EXPECT_EQ(seen.size(), 23u); // 2, 4, ..., 44, 45
    EXPECT_EQ(seen[seen.size() - 2], 44);
    tw.StepSeconds(0.2f); // the last rolls finish
    EXPECT_EQ(n->Shown(), "045");
    EXPECT_EQ(completed, 1);
    for (const auto& t : n->_numbers)
        EXPECT_NEAR(t->GetObject().GetComponent<eng::RectTransform>()->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(RollingNumber, ZeroShowsZeroAfterOneStep) {
    auto* n = Make(2);
    n->Change(0, 0);
    EXPECT_FALSE(n->_isJumping);
    EXPECT_EQ(n->Shown(), "00");
}

TEST_F(RollingNumber, FewerLabelsThanDigitsShowTheLowestPlaces) {
    auto* n = Make(2);
    n->SetNumber(345, false);
    EXPECT_EQ(n->Shown(), "45");
    n->Change(0, 1234);
    tw.StepSeconds(3);
    EXPECT_EQ(n->_curNumber, 1234);
    EXPECT_EQ(n->Shown(), "34");
}

TEST_F(RollingNumber, CountingDownRollsTheDigitsDown) {
    auto* n = Make(2);
    n->SetNumber(50, false);
    n->Change(50, 20);
    EXPECT_EQ(n->_speed, -1);
    // The digit leaving view moves down and the new one comes in from above.
    tw.Step();
    eng::Text* leaving = n->_unactiveNumbers[0].Get();
    EXPECT_LT(leaving->GetObject().GetComponent<eng::RectTransform>()->anchoredPosition.y, 0);
    tw.StepSeconds(3);
    EXPECT_EQ(n->Shown(), "20");
}

} // namespace

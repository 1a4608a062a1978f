// The penguin puzzle's rules that are plain arithmetic: stars, clamps, the blast and the time display.
#include <gtest/gtest.h>

#include "game/games/penguin/PFBombCtrl.h"
#include "game/games/penguin/PFMgr.h"
#include "game/games/penguin/PFOnClickCtrl.h"
#include "game/games/penguin/PFUI.h"

namespace {

// Feeds tables of inputs to the puzzle's static functions and compares the results, with no world
// or scene needed. The tables concentrate on the values at and beside each limit, where a changed
// comparison would show first.
TEST(PFMgr, StarsFollowThePlacingTime) {
    struct Case {
        float seconds;
        int stars;
    } cases[] = {{0, 3}, {19.99f, 3}, {20.0f, 2}, {49.99f, 2}, {50.0f, 1}, {300, 1}};
    for (const auto& c : cases) EXPECT_EQ(PFMgr::StarsFor(c.seconds), c.stars) << c.seconds;
}

// The axes are limited separately, x to -9..9 and y to 2..5, so (-9.5, 1.9) is corrected on both
// and becomes (-9, 2).
TEST(PFOnClickCtrl, AShapeIsHeldInsideThePlacingArea) {
    struct Case {
        eng::Vec2 in, out;
    } cases[] = {{{0, 3}, {0, 3}},  {{-20, 3}, {-9, 3}}, {{20, 3}, {9, 3}},
                 {{0, -4}, {0, 2}}, {{0, 30}, {0, 5}},   {{-9.5f, 1.9f}, {-9, 2}}};
    for (const auto& c : cases) {
        const eng::Vec2 got = PFOnClickCtrl::Clamp(c.in);
        EXPECT_FLOAT_EQ(got.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(got.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST(PFOnClickCtrl, KindsMapToTheirTemplates) {
    EXPECT_EQ(PFOnClickCtrl::KindIndex("三角形"), 0);
    EXPECT_EQ(PFOnClickCtrl::KindIndex("圆形"), 1);
    EXPECT_EQ(PFOnClickCtrl::KindIndex("木桶"), 2);
    EXPECT_EQ(PFOnClickCtrl::KindIndex("装鱼桶"), 3);
    EXPECT_EQ(PFOnClickCtrl::KindIndex("长方形"), 4);
    // An unknown name gives -1, which a caller must check before using the result as an index.
    EXPECT_EQ(PFOnClickCtrl::KindIndex("正方形"), -1);
}

// The strength is divided by the distance, but by no less than 1. For (3, 4) the distance is 5, so
// 2000 / 5 = 400 along (0.6, 0.8) gives (240, 320). A zero distance has no direction and gives no
// force.
TEST(PFBombCtrl, TheBlastWeakensWithDistanceButNotInsideOneUnit) {
    struct Case {
        eng::Vec2 d;
        eng::Vec2 force;
    } cases[] = {{{0.5f, 0}, {2000, 0}}, {{0, -0.3f}, {0, -2000}}, {{4, 0}, {500, 0}},
                 {{0, 2}, {0, 1000}},    {{3, 4}, {240, 320}},     {{0, 0}, {0, 0}}};
    for (const auto& c : cases) {
        const eng::Vec2 f = PFBombCtrl::BlastForce(c.d, 2000);
        EXPECT_NEAR(f.x, c.force.x, 0.01f) << c.d.x << "," << c.d.y;
        EXPECT_NEAR(f.y, c.force.y, 0.01f) << c.d.x << "," << c.d.y;
    }
}

// Ties go to the even number: 12.5 shows 12 but 13.5 shows 14. Seconds do not carry into minutes,
// so 59.7 shows 60.
TEST(PFUI, TheTimeShowsWholeSecondsRoundedHalfToEven) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0, "0"}, {0.49f, "0"}, {12.5f, "12"}, {13.5f, "14"}, {13.51f, "14"}, {59.7f, "60"}};
    for (const auto& c : cases) EXPECT_EQ(PFUI::TimeText(c.seconds), c.text) << c.seconds;
}

} // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UiProbe.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

struct FillSample {
    Vec2 at; // normalised over the image: (0, 0) lower-left, (1, 1) upper-right
    bool filled;
};

struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    std::vector<FillSample> samples;
};

// A point at `degrees` clockwise from straight up, `r` of the half-size from the centre.
Vec2 Clock(float degrees, float r = 0.75f) {
    return {0.5f + 0.5f * r * std::sin(degrees * kDeg2Rad), 0.5f + 0.5f * r * std::cos(degrees * kDeg2Rad)};
}

class FillAt40 : public ::testing::TestWithParam<FillCase> {};

// A plain red 400 x 400 image filled to 40 % in the middle of a black 1280 x 720 frame, read back pixel
// by pixel: in an exact frame (a screenshot's) and in frames drawn as they come (a window's, where a
// straight fill is drawn as a filled rectangle).
TEST_P(FillAt40, ShowsFortyPercentFromItsOrigin) {
    for (bool live : {false, true}) {
        SCOPED_TRACE(live ? "frames drawn as they come" : "an exact frame");
        TestWorld tw;
        RenderSystem& rs = InstallRender(tw.world(), live);
        ASSERT_TRUE(rs.Ok());
        Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
        Image& image = MakeImage(canvas, "Fill", {0, 0}, {400, 400});
        image.color = {1, 0, 0, 1};
        image.type = ImageType::Filled;
        image.fillMethod = GetParam().method;
        image.fillOrigin = GetParam().origin;
        image.fillClockwise = GetParam().clockwise;
        image.fillAmount = 0.4f;
        tw.Step();
        tw.Step();
        if (!live) rs.DrawFrame(tw.world());
        for (const FillSample& s : GetParam().samples) {
            const Color c = rs.PixelAt({440 + 400 * s.at.x, 160 + 400 * s.at.y});
            if (s.filled) EXPECT_TRUE(c.r > 0.9f && c.g < 0.1f) << "expected red at " << s.at.x << ", " << s.at.y;
            else EXPECT_LT(c.r, 0.1f) << "expected nothing at " << s.at.x << ", " << s.at.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FillAt40,
    ::testing::Values(
        FillCase{"Radial360FromTopClockwise",
                 FillMethod::Radial360,
                 2,
                 true,
                 {{Clock(5), true},
                  {Clock(90), true},
                  {Clock(139), true},
                  {Clock(149), false},
                  {Clock(200), false},
                  {Clock(355), false},
                  {Clock(45, 1.3f), true},
                  {Clock(150, 1.3f), false}}},
        FillCase{"Radial360FromBottomCounterClockwise",
                 FillMethod::Radial360,
                 0,
                 false,
                 {{Clock(175), true}, {Clock(45), true}, {Clock(36 + 5), true}, {Clock(31), false}, {Clock(270), false}}},
        FillCase{"HorizontalFromLeft",
                 FillMethod::Horizontal,
                 0,
                 true,
                 {{{0.05f, 0.5f}, true}, {{0.38f, 0.9f}, true}, {{0.42f, 0.5f}, false}, {{0.9f, 0.1f}, false}}},
        FillCase{"VerticalFromTop",
                 FillMethod::Vertical,
                 1,
                 true,
                 {{{0.5f, 0.95f}, true}, {{0.1f, 0.62f}, true}, {{0.5f, 0.58f}, false}, {{0.5f, 0.1f}, false}}}),
    [](const ::testing::TestParamInfo<FillCase>& i) { return std::string(i.param.name); });

TEST(Image, SpriteDrawsOverItsRectangleAndNativeSizeIsTheFileSize) {
    TestWorld tw;
    RenderSystem& rs = InstallRender(tw.world(), false);
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    Image& coin = MakeImage(canvas, "Coin", {0, 0}, {10, 10});
    coin.sprite = "Sprites/shared/coin";
    coin.SetNativeSize();
    EXPECT_EQ(coin.GetRectTransform()->Size(), (Vec2{140, 140}));
    tw.Step();
    rs.DrawFrame(tw.world());
    const Color middle = rs.PixelAt({640, 360});
    EXPECT_GT(middle.r + middle.g + middle.b, 0.5f); // the coin is drawn there
    EXPECT_LT(rs.PixelAt({640 + 80, 360}).r, 0.05f); // and nowhere beyond it

    Image& missing = MakeImage(canvas, "Missing", {300, 0}, {100, 100});
    missing.sprite = "Sprites/shared/no_such_picture";
    tw.Step();
    rs.DrawFrame(tw.world());
    EXPECT_LT(rs.PixelAt({640 + 300, 360}).r, 0.05f); // no placeholder box
}

} // namespace
} // namespace eng::test

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "UiProbe.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

Text& MakeLabel(Object& canvas, Vec2 size, const std::string& s) {
    Text* t = MakeRect(canvas, "Label", {0, 0}, size).GetObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = 60;
    return *t;
}

TEST(Text, WrapsInsideItsRectangleAndBestFitShrinksItToFit) {
    if (Font::DefaultFile().empty()) GTEST_SKIP() << "no font with Chinese glyphs installed";
    TestWorld tw;
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    const std::string line = "小帮手一起来打扫房间吧"; // 11 characters, about 660 units wide at 60
    Text& wrapped = MakeLabel(canvas, {300, 400}, line);
    const Vec2 size = wrapped.PreferredSize();
    EXPECT_LE(size.x, 300.5f);
    EXPECT_GT(size.y, 60 * 2.5f); // three lines or more

    Text& fitted = MakeLabel(canvas, {300, 80}, line);
    fitted.bestFit = true;
    fitted.bestFitMinSize = 10;
    fitted.bestFitMaxSize = 60;
    const float fit = fitted.RenderedFontSize();
    EXPECT_LT(fit, 60);
    EXPECT_GE(fit, 10);
    const Vec2 fittedSize = fitted.PreferredSize();
    EXPECT_LE(fittedSize.x, 300.5f);
    EXPECT_LE(fittedSize.y, 80.5f);
}

TEST(Text, DrawsAtItsAlignmentAndRasterisesOnceWhileNothingChanges) {
    if (Font::DefaultFile().empty()) GTEST_SKIP() << "no font with Chinese glyphs installed";
    TestWorld tw;
    RenderSystem& rs = InstallRender(tw.world(), false);
    Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
    Text& label = MakeLabel(canvas, {600, 300}, "开始");
    label.alignment = TextAnchor::UpperLeft;
    tw.Step();
    rs.DrawFrame(tw.world());
    rs.DrawFrame(tw.world());
    EXPECT_EQ(label.Renders(), 1);
    // The rectangle spans x 340..940 and y 210..510; the glyphs sit in its upper-left part only.
    auto inked = [&](float x0, float y0, float x1, float y1) {
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2)
                if (rs.PixelAt({x, y}).r > 0.5f) return true;
        return false;
    };
    EXPECT_TRUE(inked(340, 430, 470, 510));
    EXPECT_FALSE(inked(600, 210, 940, 400));
}

// A label growing by half over 30 frames drawn as they come (a pop-in tween) is laid out at a few scales
// of a ladder and stretched, then once at its own when it holds; it covers the same box. Fitted to its
// rectangle too (the fit is searched once meanwhile, not at every step).
TEST(Text, AGrowingLabelIsRenderedAtAFewSizesAndAtItsOwnOnceItHolds) {
    if (Font::DefaultFile().empty()) GTEST_SKIP() << "no font with Chinese glyphs installed";
    for (bool fitted : {false, true}) {
        SCOPED_TRACE(fitted ? "fitted" : "at its size");
        TestWorld tw;
        RenderSystem& rs = InstallRender(tw.world(), true);
        Object& canvas = MakeCanvas(tw.world(), "C").GetObject();
        Text& label = fitted ? MakeLabel(canvas, {200, 300}, "开始开始") : MakeLabel(canvas, {600, 300}, "开始");
        label.bestFit = fitted;
        label.bestFitMinSize = 20;
        label.bestFitMaxSize = 60;
        // The box around the ink: left, bottom, right, top (screen pixels).
        auto inkBox = [&] {
            std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
            for (float y = 100; y < 620; y += 1)
                for (float x = 200; x < 1080; x += 1)
                    if (rs.PixelAt({x, y}).r > 0.5f) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
            return b;
        };
        tw.Step();
        tw.Step();
        const int before = label.Renders();
        std::array<float, 4> midway{};
        for (int f = 1; f <= 30; ++f) {
            const float k = 1 + 0.5f * f / 30;
            label.GetTransform().SetLocalScale({k, k, 1});
            tw.Step();
            if (f == 20) midway = inkBox();
        }
        const int tween = label.Renders() - before;
        EXPECT_LE(tween, 8) << "a ladder of eight scales an octave: about five over half an octave";
        EXPECT_GE(tween, 3);
        tw.Step();
        EXPECT_EQ(label.Renders() - before, tween + 1) << "its own size once it holds";
        tw.Step();
        EXPECT_EQ(label.Renders() - before, tween + 1);

        // Frame 20 drawn at that scale exactly (a screenshot's frame) inks the same box, to a few pixels.
        label.GetTransform().SetLocalScale({1 + 0.5f * 20 / 30, 1 + 0.5f * 20 / 30, 1});
        rs.DrawFrame(tw.world());
        const auto exact = inkBox();
        for (int side = 0; side < 4; ++side) EXPECT_NEAR(midway[side], exact[side], fitted ? 4.5f : 2.5f) << "side " << side;
    }
}

} // namespace
} // namespace eng::test

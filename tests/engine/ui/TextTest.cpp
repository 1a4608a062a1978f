#include <gtest/gtest.h>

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
    RenderSystem& rs = tw->InstallSys(std::make_unique<RenderSystem>(RenderConfig{}));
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

} // namespace
} // namespace eng::test

/*
 * Measures text, wraps it into lines and draws it through a component, checking widths, line
 * breaks and how often the text is rendered. The wrap cases take their limit from the font itself,
 * so the expected lines do not depend on the exact widths of the face. The drawing test works on
 * the fixture's world and renderer, reads pixels back from the screen and compares the component's
 * render count between frames.
 */
#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"

namespace eng::test {
namespace {

TEST(Font, DefaultFaceHasChineseAndLatinGlyphs) {
    ASSERT_FALSE(Font::DefaultFile().empty());
    auto font = Font::Get(40);
    ASSERT_NE(font, nullptr);
    const int zh = font->MeasureWidth("中文");
    EXPECT_GT(zh, 60); // two full-width glyphs of a 40 px em
    EXPECT_LT(zh, 100);
    EXPECT_GT(font->MeasureWidth("Tap"), 30);
}

struct WrapCase {
    const char* name;
    const char* text;
    const char* widthOf; // the wrap width is the width of this text
    std::vector<std::string> lines;
};

class FontWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(FontWrap, BreaksLinesWithinTheWidth) {
    const WrapCase& c = GetParam();
    auto font = Font::Get(32);
    ASSERT_NE(font, nullptr);
    // The first line of most cases is exactly as wide as this limit, so a line that just fits must
    // not be broken. The newline case has room to spare ("a b c d"), which leaves the newline as
    // the only reason to break.
    const float width = static_cast<float>(font->MeasureWidth(c.widthOf));
    const auto lines = font->Wrap(c.text, width);
    EXPECT_EQ(lines, c.lines);
    for (const auto& l : lines) EXPECT_LE(font->MeasureWidth(l), width) << l;
}

INSTANTIATE_TEST_SUITE_P(Cases, FontWrap,
                         ::testing::Values(WrapCase{"BetweenWords", "tap the star", "tap the", {"tap the", "star"}},
                                           WrapCase{"BetweenChineseCharacters", "一二三四五六", "一二三", {"一二三", "四五六"}},
                                           WrapCase{"ClosingPunctuationStaysBehind", "你好，世界", "你好，", {"你好，", "世界"}},
                                           WrapCase{"NewlinesAlwaysBreak", "a\nb", "a b c d", {"a", "b"}},
                                           WrapCase{"LongWordBrokenBetweenLetters", "abcdefgh", "abcd", {"abcd", "efgh"}}),
                         [](const auto& info) { return std::string(info.param.name); });

class TextMeshTest : public RenderFixture {};

TEST_F(TextMeshTest, RendersOnceUntilTheTextChangesAndTintsWithoutReRendering) {
    Object& o = world->CreateObject("Label");
    auto* t = o.AddComponent<TextMesh>();
    t->text = "你好 Hello";
    t->fontSize = 100; // one unit: 67 px on this screen
    t->color = Color::Hex(0xFF0000);
    render->DrawFrame(*world);
    render->DrawFrame(*world);
    EXPECT_EQ(t->Renders(), 1);
    int red = 0;
    for (int x = 400; x < 880; ++x)
        for (int y = 330; y < 390; y += 3) red += ColourAt({static_cast<float>(x), static_cast<float>(y)}) == 'r';
    // The loops take 480 columns by 20 rows, 9,600 samples. Thin strokes cover few of them, so a
    // little over 200 is enough.
    EXPECT_GT(red, 200) << "glyphs drawn in the text colour round the object";

    // Colour and alpha both change while the text stays, so the count must hold at 1: the tint is
    // applied when drawing, not rendered into the glyphs.
    t->color = Color::Hex(0x0000FF, 0.5f);
    render->DrawFrame(*world);
    EXPECT_EQ(t->Renders(), 1);
    t->text = "再见";
    render->DrawFrame(*world);
    EXPECT_EQ(t->Renders(), 2);
}

} // namespace
} // namespace eng::test

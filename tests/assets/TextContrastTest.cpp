// Every text a child or a parent reads stands out from what is drawn behind it: a contrast ratio of at
// least 4.5:1 (the usual rule for body text). Each scene is drawn twice, with and without the text;
// the pixels that change are the text's, and the colour behind them is read from the second picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetFolders.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/LanguageLocalization.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Vec2;

constexpr double kMinContrast = 4.5;

double Channel(float c) {
    const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const Color& c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
bool Differs(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.02f;
}

struct Reading {
    std::string path, text;
    double contrast = 0;
    int pixels = 0;
};

/// The contrast of each visible text in the world as drawn now: the text's colour against the median
/// luminance of what lies behind its glyphs.
std::vector<Reading> ReadTexts(eng::test::TestWorld& tw, eng::RenderSystem& render) {
    std::vector<Reading> out;
    std::vector<eng::Text*> texts;
    tw->ForEachObject(
        [&](eng::Object& o) {
            for (auto* t : o.GetComponents<eng::Text>())
                if (t->IsActiveAndEnabled() && !t->text.empty() && t->color.a > 0.5f) texts.push_back(t);
        },
        false);
    for (eng::Text* t : texts) {
        auto* rect = t->GetObject().GetComponent<eng::RectTransform>();
        if (!rect) continue;
        const auto c = rect->GetScreenCorners();
        const float x0 = std::max(0.0f, std::min(c[0].x, c[2].x)), x1 = std::max(c[0].x, c[2].x);
        const float y0 = std::max(0.0f, std::min(c[0].y, c[2].y)), y1 = std::max(c[0].y, c[2].y);
        std::vector<Vec2> points;
        for (float y = y0 + 0.5f; y < y1; y += 2)
            for (float x = x0 + 0.5f; x < x1; x += 2) points.push_back({x, y});
        render.DrawFrame(tw.world());
        std::vector<Color> with;
        with.reserve(points.size());
        for (Vec2 p : points) with.push_back(render.PixelAt(p));
        const float alpha = t->color.a;
        t->color.a = 0;
        render.DrawFrame(tw.world());
        t->color.a = alpha;
        std::vector<double> behind;
        for (size_t i = 0; i < points.size(); ++i) {
            const Color b = render.PixelAt(points[i]);
            if (Differs(with[i], b)) behind.push_back(Luminance(b));
        }
        if (behind.empty()) continue; // off screen or covered by something drawn over it
        std::nth_element(behind.begin(), behind.begin() + static_cast<long>(behind.size() / 2), behind.end());
        out.push_back({t->GetObject().Path(), t->text, Contrast(Luminance(t->color), behind[behind.size() / 2]),
                       static_cast<int>(behind.size())});
    }
    return out;
}

void ExpectReadable(const std::vector<Reading>& readings) {
    for (const Reading& r : readings)
        EXPECT_GE(r.contrast, kMinContrast) << r.path << " \"" << r.text << "\": " << r.contrast << ":1 over " << r.pixels
                                            << " glyph samples";
}

std::vector<std::string> Stems(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

class SceneTextContrast : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneTextContrast, EveryShownTextStandsOutFromWhatIsBehindIt) {
    const bool chinese = LanguageLocalization::IsChinese;
    for (const bool zh : {true, false}) {
        SCOPED_TRACE(zh ? "Chinese" : "English");
        LanguageLocalization::IsChinese = zh;
        eng::test::TestWorld tw;
        auto& render = tw->InstallSys(std::make_unique<eng::RenderSystem>(eng::RenderConfig{}));
        ASSERT_TRUE(tw->LoadSceneNow(GetParam()));
        // After the openings and the entrance's cartoon are over.
        tw.StepSeconds(20);
        ExpectReadable(ReadTexts(tw, render));
    }
    LanguageLocalization::IsChinese = chinese;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneTextContrast, ::testing::ValuesIn(Stems(kAssets / "scenes")),
                         [](const auto& info) { return "scene" + std::to_string(info.index); });

/// Panels made from templates (dialogs, celebrations), each shown whole on an empty screen.
class TemplateTextContrast : public ::testing::TestWithParam<std::string> {};

TEST_P(TemplateTextContrast, EveryTextStandsOutFromWhatIsBehindIt) {
    eng::test::TestWorld tw;
    auto& render = tw->InstallSys(std::make_unique<eng::RenderSystem>(eng::RenderConfig{}));
    eng::Object& root = tw.Create("Canvas");
    root.AddComponent<eng::RectTransform>();
    root.AddComponent<eng::Canvas>();
    eng::Object* panel = tw->InstantiateTemplate(GetParam(), &root);
    ASSERT_NE(panel, nullptr);
    // Everything the panel can show, shown at once.
    tw->ForEachObject([](eng::Object& o) { o.SetActive(true); });
    tw.StepSeconds(3);
    ExpectReadable(ReadTexts(tw, render));
}

std::vector<std::string> Templates() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kAssets / "templates"))
        if (e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), kAssets / "templates").replace_extension().generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, TemplateTextContrast, ::testing::ValuesIn(Templates()),
                         [](const auto& info) { return "template" + std::to_string(info.index); });

} // namespace

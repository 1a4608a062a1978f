#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace eng::test {
namespace {

// Loads the UI demo scene from the project's assets at the reference size, draws it off-screen and
// writes the picture to $LH_UI_SCREENSHOT (default: UiDemo.png in the system's temporary folder).
TEST(UiDemoScene, LoadsCompleteAndDrawsTheFillAtFortyPercent) {
    TestWorld tw;
    RenderConfig config;
    config.width = 1920;
    config.height = 1080;
    RenderSystem& rs = tw->InstallSys(std::make_unique<RenderSystem>(config));
    ASSERT_TRUE(tw->LoadSceneNow("UiDemo"));
    tw.Step(2);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    EXPECT_FALSE(Log::Contains("not found"));

    const char* env = std::getenv("LH_UI_SCREENSHOT");
    const std::filesystem::path shot =
        env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "UiDemo.png";
    ASSERT_TRUE(rs.SaveScreenshot(shot));

    // The bar's green fill reaches 40 % of its 780-pixel track: green at 35 %, none at 45 %.
    Object* fill = tw->Find("LoadingBar/Fill");
    ASSERT_NE(fill, nullptr);
    const auto corners = fill->GetComponent<RectTransform>()->GetScreenCorners();
    const float x0 = corners[0].x, width = corners[2].x - corners[0].x, y = (corners[0].y + corners[2].y) * 0.5f - 10;
    const Color in = rs.PixelAt({x0 + width * 0.35f, y});
    const Color out = rs.PixelAt({x0 + width * 0.45f, y});
    EXPECT_GT(in.g, in.r);                       // grass green
    EXPECT_FALSE(out.g > out.r && out.b < 0.5f); // the cream track

    // Its buttons are bound in the scene: "开始" fills the bar and says so, "商店" scrolls the list to its end.
    EventSystem& events = EventSystem::Of(tw.world());
    tw.Tap(*events.ScreenPointOf(tw.world(), *tw->Find("Start")));
    EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->fillAmount, 1);
    EXPECT_EQ(tw->Find("LoadingBar/Percent")->GetComponent<Text>()->text, "100%");
    tw.Tap(*events.ScreenPointOf(tw.world(), *tw->Find("Shop")));
    EXPECT_NEAR(tw->Find("Viewport")->GetComponent<ScrollRect>()->VerticalNormalizedPosition(), 0, 1e-3);
    tw.StepSeconds(0.3f); // the press pulse settles
    ASSERT_TRUE(rs.SaveScreenshot(shot.parent_path() / (shot.stem().string() + "-scrolled.png")));
}

} // namespace
} // namespace eng::test

#include <cstdlib>

#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace eng::test {
namespace {

class DemoScene : public RenderFixture {};

// The demo scene loads, runs and draws: sprites, text and particles all reach the picture. The shot
// is written to LH_DEMO_SHOT (default: demo.png in the working folder) for looking at.
TEST_F(DemoScene, DrawsSpritesTextAndParticles) {
    ASSERT_TRUE(world->LoadSceneNow("Demo"));
    for (int i = 0; i < 45; ++i) world->Step(1.0f / 60);
    auto* sparkles = world->FindComponent<ParticleSystem>();
    ASSERT_NE(sparkles, nullptr);
    EXPECT_GT(sparkles->ParticleCount(), 20);
    EXPECT_EQ(world->FindComponents<TextMesh>().size(), 2u);

    const char* env = std::getenv("LH_DEMO_SHOT");
    const std::filesystem::path shot = env && *env ? env : "demo.png";
    ASSERT_TRUE(render->SaveScreenshot(shot));
    EXPECT_TRUE(std::filesystem::file_size(shot) > 10000);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();

    // The background is the camera's pale sky; the button in the middle is sun yellow.
    const Color sky = render->PixelAt({5, 700});
    EXPECT_NEAR(sky.b, 0xFC / 255.0f, 0.02f);
    const Color button = render->PixelAt({640 - 50, 360 - 40 - 20});
    EXPECT_GT(button.r, 0.9f);
    EXPECT_GT(button.g, 0.6f);
    EXPECT_LT(button.b, 0.4f);
}

} // namespace
} // namespace eng::test

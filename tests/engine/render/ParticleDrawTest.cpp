// Particles drawn in frames as they come (blitted straight into the target) against the exact draw.

#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace eng::test {
namespace {

class ParticleDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        DrawEveryFrame();
    }
    // Red pixels over the whole output, and their mean position.
    struct Ink {
        int pixels = 0;
        double x = 0, y = 0;
    };
    Ink Red() {
        Ink ink;
        for (int y = 0; y < 720; y += 2)
            for (int x = 0; x < 1280; x += 2)
                if (ColourAt({static_cast<float>(x), static_cast<float>(y)}) == 'r') {
                    ++ink.pixels;
                    ink.x += x;
                    ink.y += y;
                }
        if (ink.pixels) ink.x /= ink.pixels, ink.y /= ink.pixels;
        return ink;
    }
};

TEST_F(ParticleDrawTest, ParticlesBlittedAsTheyComeCoverWhatTheExactDrawCovers) {
    Object& o = world->CreateObject("sparks");
    auto* ps = o.AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = {0, 0};
    ps->lifetime = {100, 100};
    ps->shapeRadius = 4;
    ps->startSize = {0.3f, 0.9f};
    ps->startColor = {1, 0, 0, 1};
    world->Step(1.0f / 60);
    ps->Emit(30);
    world->Step(1.0f / 60); // drawn as it comes
    const Ink live = Red();
    render->DrawFrame(*world); // drawn exactly, as a screenshot
    const Ink exact = Red();
    ASSERT_GT(exact.pixels, 200);
    EXPECT_NEAR(live.pixels, exact.pixels, exact.pixels * 0.15);
    // SDL's stretch and its triangles place a soft edge a pixel or two apart; thirty particles of 20 to
    // 60 pixels stay where they were.
    EXPECT_NEAR(live.x, exact.x, 4);
    EXPECT_NEAR(live.y, exact.y, 4);
}

} // namespace
} // namespace eng::test

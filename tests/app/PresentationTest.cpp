// The window of a live run: F11 and the size it keeps for the next start (SDL's dummy video and audio
// drivers stand in for a display and a sound device).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Options.h"
#include "app/Presentation.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace {

// Gives a test an empty store on entry and leaves one behind. It is declared first in each test
// and so destroyed last, after any Presentation has written its closing values; declared later, it
// would let those values leak into the next test.
struct StoreReset {
    StoreReset() {
        // No real display or sound device, whatever the environment offers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::KeyValueStore::Main().DeleteAll();
    }
    ~StoreReset() { eng::KeyValueStore::Main().DeleteAll(); }
};

// A run with a window and no size given; a test that wants a particular size sets width, height
// and sizeGiven itself.
Options Windowed() {
    Options o;
    o.headless = false;
    return o;
}

TEST(Presentation, F11SwitchesFullScreenAndTheWindowKeepsItsSizeAndFullScreenForTheNextStart) {
    StoreReset reset;
    auto& store = eng::KeyValueStore::Main();
    {
        eng::test::TestWorld tw;
        Options o = Windowed();
        o.width = 1000;
        o.height = 600;
        o.sizeGiven = true;
        Presentation p(tw.world(), o);
        ASSERT_TRUE(p.Ok());
        auto* render = tw->FindSys<eng::RenderSystem>();
        if (render->IsHeadless()) GTEST_SKIP() << "no window could be made here";
        EXPECT_EQ(render->WindowSize(), (std::pair<int, int>{1000, 600}));
        EXPECT_FALSE(render->IsFullscreen());
        // The order matters: the key is injected, Step runs the frame that sees it, and AfterFrame
        // lets the Presentation act on it.
        tw->Sys<eng::InputSystem>().InjectKey("F11", true);
        tw.Step();
        p.AfterFrame();
        EXPECT_TRUE(render->IsFullscreen());
        EXPECT_EQ(store.GetInt(kFullscreenKey), 1);
        // The release gets a frame of its own, so that the injection further down counts as a new
        // press rather than a held key.
        tw->Sys<eng::InputSystem>().InjectKey("F11", false);
        tw.Step();
        p.AfterFrame();
        EXPECT_TRUE(render->IsFullscreen()) << "one press, one switch";
        tw->Sys<eng::InputSystem>().InjectKey("F11", true);
        tw.Step();
        p.AfterFrame();
        EXPECT_FALSE(render->IsFullscreen());
        // The default of -1 tells a stored 0 from a missing key, which a default of 0 would hide.
        EXPECT_EQ(store.GetInt(kFullscreenKey, -1), 0);
    } // closing keeps the window's size
    EXPECT_EQ(store.GetInt(kWindowWidthKey), 1000);
    EXPECT_EQ(store.GetInt(kWindowHeightKey), 600);

    // The first run ended windowed and stored 0, so the flag is set by hand to make the second
    // start open in full screen.
    store.SetInt(kFullscreenKey, 1);
    eng::test::TestWorld tw;
    Presentation p(tw.world(), Windowed());
    auto* render = tw->FindSys<eng::RenderSystem>();
    EXPECT_TRUE(render->IsFullscreen()) << "full screen again at the next start";
    // Leaving full screen brings back the windowed size, the only way to see here that 1000 x 600
    // was read from the store.
    render->SetFullscreen(false);
    EXPECT_EQ(render->WindowSize(), (std::pair<int, int>{1000, 600})) << "the kept size, without --size";
}

// Sends the same key press as a windowed run would get, then lets the Presentation close at the
// end of the block, so both moments that could write to the store have passed before the keys are
// checked.
TEST(Presentation, HeadlessRunsKeepNothingAboutTheWindow) {
    StoreReset reset;
    {
        eng::test::TestWorld tw;
        Options o;
        o.headless = true;
        Presentation p(tw.world(), o);
        tw->Sys<eng::InputSystem>().InjectKey("F11", true);
        tw.Step();
        p.AfterFrame();
    }
    auto& store = eng::KeyValueStore::Main();
    EXPECT_FALSE(store.HasKey(kWindowWidthKey));
    EXPECT_FALSE(store.HasKey(kFullscreenKey));
}

} // namespace

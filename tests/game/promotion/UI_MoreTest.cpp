/*
 * Checks that UI_More sends the store request for the package it is given and sets the time scale
 * back to 1, both in GoToApp and in Back. A bridge that does nothing takes the calls, and the
 * journal shows them. The bridge is shared by the process, so the one before it is put back at the
 * end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Journal.h"
#include "engine/core/Log.h"
#include "engine/platform/ActivityBridge.h"
#include "game/promotion/UI_More.h"
#include "support/TestWorld.h"

namespace {

// Swallows each call with an empty answer, so no real store page is asked for.
class QuietActivity : public eng::ActivityBridge {
protected:
    std::string Handle(std::string_view, const nlohmann::json&) override { return {}; }
};

TEST(UI_More, GoToAppAsksTheStoreForThatPackageAndUnfreezesTheGame) {
    auto previous = eng::ActivityBridge::Install(std::make_unique<QuietActivity>());
    {
        eng::test::TestWorld tw;
        auto* more = tw.Create("More").AddComponent<UI_More>();
        tw->SetTimeScale(0);
        more->GoToApp("com.littlehelpers.garden");
        ASSERT_EQ(eng::Journal::Activity().size(), 1u);
        EXPECT_EQ(eng::Journal::Activity()[0].method, "RateUs");
        EXPECT_EQ(eng::Journal::Activity()[0].args, nlohmann::json::array({"com.littlehelpers.garden"}));
        EXPECT_TRUE(eng::Log::Contains("---------马上玩点击--------  com.littlehelpers.garden"));
        EXPECT_EQ(tw->Time().timeScale, 1);
        // Frozen again, since GoToApp has already set the scale to 1 and Back would otherwise have
        // nothing to show.
        tw->SetTimeScale(0);
        more->Back();
        EXPECT_EQ(tw->Time().timeScale, 1);
    }
    eng::ActivityBridge::Install(std::move(previous));
}

} // namespace

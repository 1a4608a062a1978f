#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VideoPanelFixture.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/DesktopActivity.h"
#include "engine/ui/Text.h"
#include "game/ads/DesktopRewardedVideo.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using videopanel::kContinue;
using videopanel::kExit;
using videopanel::VideoPanel;

/// The panel with the real desktop activity, recording whatever it would open.
struct DesktopVideo : VideoPanel {
    std::shared_ptr<std::vector<std::string>> opened;
    // The base is built before the member, so it copies the pointer before the move empties o. The
    // activity and the fixture then share one list.
    explicit DesktopVideo(std::shared_ptr<std::vector<std::string>> o = std::make_shared<std::vector<std::string>>())
        : VideoPanel(MakeActivity(o)), opened(std::move(o)) {}
    static std::unique_ptr<eng::ActivityBridge> MakeActivity(std::shared_ptr<std::vector<std::string>> opened) {
        auto desktop = std::make_unique<eng::DesktopActivity>();
        desktop->open = [opened](const std::string& a) { opened->push_back(a); };
        return desktop;
    }
    DesktopRewardedVideo* Video() { return tw->FindComponent<DesktopRewardedVideo>(true); }
    /// The callbacks the stand-in sent, in order.
    static std::vector<std::string> Callbacks() {
        std::vector<std::string> out;
        // Journal entries without an object name are not callbacks and are skipped; the others
        // must be addressed to the panel's object.
        for (const auto& c : eng::Journal::Activity())
            if (!c.object.empty()) {
                EXPECT_EQ(c.object, WatchVideoContinue::kObjectName);
                out.push_back(c.method);
            }
        return out;
    }
};

/// Resources are looked up in a folder whose project.json says what the test wants first.
struct ProjectFile {
    fs::path dir = eng::test::FreshTempDir("video-project");
    // Read before the constructor body changes the roots, so the destructor can restore them.
    std::vector<fs::path> previous = eng::Resources::Roots();
    explicit ProjectFile(const std::string& json) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything looks it up.
        std::ofstream(dir / "project.json") << json;
        std::vector<fs::path> roots{dir};
        roots.insert(roots.end(), previous.begin(), previous.end());
        eng::Resources::SetRoots(roots);
    }
    ~ProjectFile() {
        // The roots go back first, so they never name a folder that has already been removed.
        eng::Resources::SetRoots(previous);
        fs::remove_all(dir);
    }
};

TEST(DesktopRewardedVideo, AWatchedVideoPlaysFiveSecondsOfRealTimeThenReportsTheEndAndTheClose) {
    DesktopVideo f;
    f.Make();
    f.tw.Step();
    EXPECT_EQ(DesktopVideo::Callbacks(), std::vector<std::string>{"LoadSuccessBasketBall"});
    EXPECT_TRUE(WatchVideoContinue::IsLoadSuccess);
    f.Open();
    f.TapYes();
    DesktopRewardedVideo* video = f.Video();
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->IsPlaying());
    // The game below is frozen: the video runs on real time all the same.
    f.tw->SetTimeScale(0);
    f.tw.StepSeconds(4.9f);
    EXPECT_TRUE(video->IsPlaying());
    // Still just the load success: nothing may be reported while the video is running.
    EXPECT_EQ(DesktopVideo::Callbacks().size(), 1u);
    f.tw.StepSeconds(0.2f);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(DesktopVideo::Callbacks(),
              (std::vector<std::string>{"LoadSuccessBasketBall", "AfterVideoBasketBall", "CloseWatchVideo"}));
    f.tw.StepSeconds(3.5f);
    EXPECT_EQ(VideoPanel::Outcome(), kContinue);
    EXPECT_TRUE(f.opened->empty()) << "the stand-in opens nothing";
}

TEST(DesktopRewardedVideo, TheCardCoversTheScreenIsMarkedAsAnAdAndItsCloseButtonWorksAtOnce) {
    DesktopVideo f;
    eng::Screen::SetSize(1920, 1080);
    f.Make();
    f.Open();
    f.TapYes();
    DesktopRewardedVideo* video = f.Video();
    ASSERT_TRUE(video && video->IsPlaying());
    f.tw.Step();

    auto* card = f.Find("DesktopRewardedVideo/Card")->GetComponent<eng::RectTransform>();
    const auto corners = card->GetScreenCorners();
    // Corner 0 is the lower left and corner 2 the upper right. The card may reach past the
    // screen's edges but must leave no gap.
    EXPECT_LE(corners[0].x, 0);
    EXPECT_LE(corners[0].y, 0);
    EXPECT_GE(corners[2].x, 1920);
    EXPECT_GE(corners[2].y, 1080);
    std::set<std::string> texts;
    for (auto* t : card->GetObject().GetComponentsInChildren<eng::Text>()) texts.insert(t->text);
    EXPECT_TRUE(texts.count("广告 Ad"));
    const auto close = video->CloseButton()->GetObject().GetComponent<eng::RectTransform>()->GetScreenCorners();
    EXPECT_GE(close[2].x - close[0].x, 200) << "the close button is a full-size target";

    // A tap meant for the game below lands on the card.
    f.TapNo();
    EXPECT_TRUE(VideoPanel::Outcome().empty());

    f.TapUI("DesktopRewardedVideo/Card/Close");
    EXPECT_FALSE(video->IsPlaying());
    f.tw.Step();
    // Closing early sends the fail callback in place of the end and close pair, and the panel then
    // ends in kExit.
    EXPECT_EQ(DesktopVideo::Callbacks(), (std::vector<std::string>{"LoadSuccessBasketBall", "FailVideoBasketBall"}));
    EXPECT_EQ(VideoPanel::Outcome(), kExit);
    EXPECT_TRUE(f.opened->empty());
}

TEST(DesktopRewardedVideo, TheProjectsNoVideoSettingLeadsToTheLoadFailurePanel) {
    // Built before the panel so that the setting is in place when the load runs, and destroyed
    // after it.
    ProjectFile project(R"({"rewardedVideo": {"available": false}})");
    DesktopVideo f;
    f.Make();
    f.tw.Step();
    EXPECT_FALSE(WatchVideoContinue::IsLoadSuccess);
    f.Open();
    f.TapYes();
    f.tw.Step();
    // Video() may return null here; a missing card and one that is not playing are equally good.
    EXPECT_FALSE(f.Video() && f.Video()->IsPlaying()) << "no card without a video";
    EXPECT_EQ(DesktopVideo::Callbacks(), (std::vector<std::string>{"LoadFailBasketBall", "ShowLoadFail"}));
    EXPECT_TRUE(f.Shown("WatchVideoContinue/LoadFailUI"));
    f.TapLoadFailButton();
    EXPECT_EQ(VideoPanel::Outcome(), kExit);
}

// Only the JSON value false turns videos off. The string "no", a rewardedVideo that is not an
// object and a missing entry all leave them on.
TEST(DesktopRewardedVideo, ASettingThatIsNotTrueOrFalseKeepsVideosAvailable) {
    const std::vector<std::pair<std::string, bool>> cases{
        {R"({"rewardedVideo": {"available": true}})", true},
        {R"({"rewardedVideo": {"available": false}})", false},
        {R"({"rewardedVideo": {"available": "no"}})", true},
        {R"({"rewardedVideo": false})", true},
        {R"({})", true},
    };
    for (const auto& [json, available] : cases) {
        SCOPED_TRACE(json);
        ProjectFile project(json);
        EXPECT_EQ(DesktopRewardedVideo::VideoAvailable(), available);
    }
}

} // namespace

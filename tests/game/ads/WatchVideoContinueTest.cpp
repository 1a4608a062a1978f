/*
 * Drives the rewarded-video panel from outside: VideoPanel places the template, the tests tap its
 * buttons, and Callback plays the activity's reports, each arriving a frame later. Results are
 * read from the continue and exit messages on the bus, the recorded activity calls and what is
 * visible. After yes, a watched video leads over a countdown to the continue messages; no, a
 * failed video or the load-failure button leads to the exit messages. Make has to come before
 * Open, which works on the panel that Make found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoPanelFixture.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using videopanel::kContinue;
using videopanel::kExit;
using videopanel::VideoPanel;

TEST(WatchVideoContinue, NoSendsTheExitMessagesAndNeverAsksForAVideo) {
    VideoPanel f;
    f.Make();
    f.Open();
    f.TapNo();
    EXPECT_EQ(VideoPanel::Outcome(), kExit);
    EXPECT_EQ(VideoPanel::Calls("ShowVideoAD"), 0);
    EXPECT_FALSE(f.Shown("WatchVideoContinue/ContinueUI"));
    EXPECT_TRUE(eng::Log::Contains("看广告 按否"));
    // Taps the place of the button that is now hidden. The 4 s that follow leave room for a
    // message sent late.
    f.TapNo();
    f.tw.StepSeconds(4);
    EXPECT_EQ(VideoPanel::Outcome(), kExit) << "a hidden panel sends nothing more";
}

// Each way out of the panel, taken while the game is frozen: the time scale is 1 again and the panel's
// messages, in order, are the only ones sent.
TEST(WatchVideoContinue, EveryWayOfClosingSetsTheTimeScaleTo1AndSendsItsMessages) {
    struct Case {
        const char* name;
        std::vector<const char*> callbacks; // of the activity, after yes
        bool no, loadFailButton;
        std::vector<std::string> outcome;
    };
    const std::vector<Case> cases{
        {"no", {}, true, false, kExit},
        {"no while the video is asked for", {}, true, false, kExit},
        {"failed video", {"FailVideoBasketBall"}, false, false, kExit},
        {"no video: the load-failure button", {"ShowLoadFail"}, false, true, kExit},
        {"watched video", {"AfterVideoBasketBall", "CloseWatchVideo"}, false, false, kContinue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoPanel f;
        f.Make();
        f.Open();
        // The name tells the two no rows apart: the first taps no straight away, the second taps
        // yes before it.
        if (std::string(c.name) != "no") {
            f.TapYes();
            EXPECT_EQ(VideoPanel::Calls("ShowVideoAD"), 1);
            EXPECT_TRUE(eng::Log::Contains("看广告继续"));
            EXPECT_TRUE(f.Shown("WatchVideoContinue/ContinueUI")) << "the panel waits for the activity";
        }
        f.tw->SetTimeScale(0);
        for (const char* op : c.callbacks) f.Callback(op);
        if (c.loadFailButton) {
            EXPECT_TRUE(f.Shown("WatchVideoContinue/LoadFailUI"));
            EXPECT_FALSE(f.Shown("WatchVideoContinue/ContinueUI"));
            EXPECT_TRUE(VideoPanel::Outcome().empty()) << "the load-failure panel waits for its button";
            f.TapLoadFailButton();
            EXPECT_FALSE(f.Shown("WatchVideoContinue/LoadFailUI"));
        }
        if (c.no) f.TapNo();
        EXPECT_EQ(f.tw->Time().timeScale, 1);
        // Outlasts a countdown of three digits at 1 s each, so the watched row reaches its
        // messages and the other rows have time to show any extra ones.
        f.tw.StepSeconds(3.5f);
        EXPECT_EQ(VideoPanel::Outcome(), c.outcome);
        EXPECT_FALSE(f.Shown("WatchVideoContinue/ContinueUI"));
        EXPECT_EQ(f.panel->CurrentStage(), WatchVideoContinue::Stage::Closed);
    }
}

TEST(WatchVideoContinue, TheCountdownShowsTheLastDigitFirstOnceASecondThenContinues) {
    VideoPanel f;
    f.Make();
    f.Open();
    f.TapYes();
    f.Callback("AfterVideoBasketBall");
    ASSERT_TRUE(f.Shown("WatchVideoContinue/Countdown"));
    auto* digit = f.Find("WatchVideoContinue/Countdown")->GetComponent<eng::Image>();
    const std::vector<std::string> expected{"Sprites/ads/countdown_3", "Sprites/ads/countdown_2", "Sprites/ads/countdown_1"};
    for (const std::string& sprite : expected) {
        // One turn lasts 0.2 + 0.7 + 0.1 = 1 s: the digit is checked 0.2 s into its second, when
        // it is opaque, and at 0.9 s, when it has faded. Three turns make 3 s, and the 0.1 s after
        // the loop carries the countdown past its end.
        f.tw.StepSeconds(0.2f);
        EXPECT_EQ(digit->sprite, sprite);
        EXPECT_NEAR(digit->color.a, 1, 1e-3) << sprite << " is seen";
        ASSERT_TRUE(digit->GetSprite());
        EXPECT_EQ(digit->GetRectTransform()->sizeDelta, digit->GetSprite()->TextureSize()) << "at its own size";
        EXPECT_TRUE(VideoPanel::Outcome().empty()) << "not before the countdown is over";
        f.tw.StepSeconds(0.7f);
        EXPECT_LT(digit->color.a, 0.05f) << sprite << " has faded";
        EXPECT_TRUE(VideoPanel::Outcome().empty());
        f.tw.StepSeconds(0.1f);
    }
    f.tw.StepSeconds(0.1f);
    EXPECT_EQ(VideoPanel::Outcome(), kContinue);
    EXPECT_FALSE(f.Shown("WatchVideoContinue/Countdown"));
}

TEST(WatchVideoContinue, AWatchedVideoWithoutCountdownDigitsContinuesAtOnce) {
    VideoPanel f;
    f.Make();
    f.panel->_reciprocalPres.clear();
    f.Open();
    f.TapYes();
    // Called directly instead of through Callback, so no frame passes and the messages must go out
    // within the call itself.
    f.panel->AfterVideoBasketBall();
    EXPECT_EQ(VideoPanel::Outcome(), kContinue);
}

TEST(WatchVideoContinue, OpeningTwiceDoesNotStartASecondSetOfLoopingAnimations) {
    VideoPanel f;
    f.Make();
    f.Open();
    EXPECT_TRUE(f.panel->_continueBtnAnim);
    auto& tweens = f.tw->Sys<eng::TweenSystem>();
    // Open has let 1.2 s pass, so the one-time animations of the opening are over and only the
    // loops are counted. Opening again after a no must still give 3, not 6.
    const size_t loops = tweens.ActiveCount();
    EXPECT_EQ(loops, 3u) << "the blink, the wobble and the yes button's pulse";
    EXPECT_TRUE(tweens.IsTweening(*f.Find("WatchVideoContinue/ContinueUI/Frame/TV")));
    f.TapNo();
    f.Open();
    EXPECT_EQ(tweens.ActiveCount(), loops);
    EXPECT_TRUE(f.Shown("WatchVideoContinue/ContinueUI/Frame/Yes"));
    EXPECT_TRUE(f.Shown("WatchVideoContinue/ContinueUI/Frame/TV"));
}

// The games reach the panel of their scene through Instance: never one that has gone with its scene.
TEST(WatchVideoContinue, InstanceIsThePanelOfTheSceneAndNothingOnceItIsGone) {
    VideoPanel f;
    f.Make();
    EXPECT_EQ(WatchVideoContinue::Instance(), f.panel);
    // From here until the next Make, f.panel points to a destroyed component and must not be used.
    f.tw->Destroy(f.panel->GetObject());
    f.tw.Step();
    EXPECT_EQ(WatchVideoContinue::Instance(), nullptr);
    f.Make();
    EXPECT_EQ(WatchVideoContinue::Instance(), f.panel);
    // SendToGame addresses the panel by this name, so an object placed under another name would
    // miss the activity's reports.
    EXPECT_EQ(f.panel->GetObject().Name(), WatchVideoContinue::kObjectName) << "the name the activity calls";
}

TEST(WatchVideoContinue, IsLoadSuccessFollowsTheLastLoadReport) {
    struct Case {
        std::vector<const char*> reports;
        bool loaded;
    };
    // IsLoadSuccess is static, and VideoPanel sets it to true for each row. The row without
    // reports therefore expects true, and no row inherits the result of the one before.
    const std::vector<Case> cases{
        {{}, true},
        {{"LoadFailBasketBall"}, false},
        {{"LoadFailBasketBall", "LoadSuccessBasketBall"}, true},
        {{"LoadSuccessBasketBall", "LoadFailBasketBall"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reports.size());
        VideoPanel f;
        f.Make();
        for (const char* r : c.reports) f.Callback(r);
        EXPECT_EQ(WatchVideoContinue::IsLoadSuccess, c.loaded);
    }
}

// One opening, one outcome: a report that comes again, or after the outcome was decided, sends nothing
// more, and yes asks for one video at a time.
TEST(WatchVideoContinue, AnOpeningHasOneOutcomeWhateverTheActivityRepeats) {
    struct Case {
        const char* name;
        int yesTaps;
        std::vector<const char*> callbacks;
        std::vector<std::string> outcome;
    };
    // The first report decides, not the moment the messages go out. In the second row the failure
    // arrives a frame after the video's end, while the countdown still runs and nothing has been
    // sent, yet the outcome stays continue. In the fourth row a late end cannot undo the exit.
    const std::vector<Case> cases{
        {"video ends twice", 1, {"AfterVideoBasketBall", "AfterVideoBasketBall"}, kContinue},
        {"fails after it ended", 1, {"AfterVideoBasketBall", "FailVideoBasketBall"}, kContinue},
        {"fails twice", 1, {"FailVideoBasketBall", "FailVideoBasketBall"}, kExit},
        {"ends after it failed", 1, {"FailVideoBasketBall", "AfterVideoBasketBall"}, kExit},
        {"yes tapped twice", 2, {"AfterVideoBasketBall"}, kContinue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoPanel f;
        f.Make();
        f.Open();
        for (int i = 0; i < c.yesTaps; ++i) f.TapYes();
        EXPECT_EQ(VideoPanel::Calls("ShowVideoAD"), 1);
        for (const char* op : c.callbacks) f.Callback(op);
        // Longer than the 3 s countdown, so a second outcome set off by a repeated report would
        // show up as extra messages.
        f.tw.StepSeconds(4);
        EXPECT_EQ(VideoPanel::Outcome(), c.outcome);
    }
}

TEST(WatchVideoContinue, APanelOpenedAgainDuringTheCountdownStillAnswers) {
    VideoPanel f;
    f.Make();
    f.Open();
    f.TapYes();
    f.Callback("AfterVideoBasketBall");
    // The countdown has run for about 1 s here, 2.2 s once Open has played and 4.7 s after the
    // step that follows, well past its 3 s. Its end must send the continue messages without
    // closing the new opening or using up its outcome, as the no below still has to send the exit
    // messages.
    f.tw.StepSeconds(1);
    f.Open();
    f.tw.StepSeconds(2.5f);
    EXPECT_EQ(VideoPanel::Outcome(), kContinue) << "the first opening's countdown ends as before";
    f.TapNo();
    std::vector<std::string> both = kContinue;
    both.insert(both.end(), kExit.begin(), kExit.end());
    EXPECT_EQ(VideoPanel::Outcome(), both);
}

TEST(WatchVideoContinue, TheActivityIsAskedToPrepareVideosOnlyWhenTheBuildUsesThem) {
    for (bool used : {true, false}) {
        SCOPED_TRACE(used);
        VideoPanel f;
        // Holds back the first frame, so that the switch can be set before the panel acts on it.
        f.Make(false);
        f.panel->_watchVideoContinue = used;
        EXPECT_EQ(VideoPanel::Calls("InitVideoAds"), 0) << "not before the first frame";
        // Three frames, not one, to show that the request is not repeated in later frames.
        f.tw.Step(3);
        EXPECT_EQ(VideoPanel::Calls("InitVideoAds"), used ? 1 : 0);
        f.Open();
        f.TapYes();
        // The switch governs only the preparation: yes asks for a video with either value.
        EXPECT_EQ(VideoPanel::Calls("ShowVideoAD"), 1);
    }
}

// The panel in each language: the localized pictures at their own sizes, the words from the language's
// table, everything faded and slid in, and big enough to tap.
TEST(WatchVideoContinue, OpensWithTheLanguagesPicturesAndWords) {
    for (const char* language : {"Chinese", "English"}) {
        SCOPED_TRACE(language);
        VideoPanel f(std::make_unique<videopanel::QuietActivity>(), language);
        eng::Screen::SetSize(1920, 1080);
        f.Make();
        EXPECT_FALSE(f.Shown("WatchVideoContinue/ContinueUI")) << "hidden until opened";
        f.Open();
        const std::string folder = std::string(LanguageLocalization::SpriteFolder()) + "/";
        struct Piece {
            const char* path;
            const char* key;
        };
        // Each key serves twice, as the name of the picture in the language's folder and as the
        // entry in its table of words.
        for (const Piece& p : {Piece{"Frame/Title", "奖励界面UI"}, Piece{"Frame/Yes", "是"}, Piece{"Frame/No", "否"}}) {
            SCOPED_TRACE(p.key);
            eng::Object* o = f.Find(std::string("WatchVideoContinue/ContinueUI/") + p.path);
            ASSERT_TRUE(o);
            auto* image = o->GetComponent<eng::Image>();
            ASSERT_TRUE(image->GetSprite());
            EXPECT_EQ(image->GetSprite()->Name(), folder + p.key);
            EXPECT_EQ(image->GetRectTransform()->sizeDelta, image->GetSprite()->TextureSize());
            EXPECT_NEAR(image->color.a, 1, 1e-3);
            auto* words = o->GetComponentInChildren<eng::Text>();
            ASSERT_TRUE(words);
            EXPECT_EQ(words->text, LanguageLocalization::GetLanguage(p.key).value_or("?"));
        }
        eng::Object* frame = f.Find("WatchVideoContinue/ContinueUI/Frame");
        EXPECT_NEAR(frame->GetTransform().LocalPosition().y, 0, 0.5f) << "slid in";
        EXPECT_NEAR(frame->GetComponent<eng::Image>()->color.a, 1, 1e-3);
        for (const char* button : {"Frame/Yes", "Frame/No"}) {
            const auto corners = f.Find(std::string("WatchVideoContinue/ContinueUI/") + button)
                                     ->GetComponent<eng::RectTransform>()
                                     ->GetScreenCorners();
            // Corners 0 and 2 lie diagonally opposite, so their distance in x is the width. The
            // limit of 199 leaves one pixel for rounding.
            EXPECT_GE(corners[2].x - corners[0].x, 199) << button << " is at least 200 px across at 1920 x 1080";
            EXPECT_GE(std::min(corners[0].y, corners[2].y), 100) << button << " is clear of the bottom strip";
        }
    }
}

// The basketball game plays in portrait: both panels fit across its narrower screen, and their buttons
// stay full-size targets.
TEST(WatchVideoContinue, BothPanelsFitLandscapeAndPortraitScreens) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        VideoPanel f;
        eng::Screen::SetSize(1920, 1080);
        if (portrait) eng::Screen::SetOrientation(eng::Orientation::Portrait);
        // Read after the orientation is set, so that the limits are those of the screen in use.
        const float w = static_cast<float>(eng::Screen::Width()), h = static_cast<float>(eng::Screen::Height());
        f.Make();
        f.Open();
        auto inside = [&](const std::string& path) {
            const auto c = f.Find(path)->GetComponent<eng::RectTransform>()->GetScreenCorners();
            for (const auto& p : c) {
                EXPECT_GE(p.x, 0) << path;
                EXPECT_LE(p.x, w) << path;
                EXPECT_GE(p.y, 0) << path;
                EXPECT_LE(p.y, h) << path;
            }
            // Reference pixels: the canvas's own units.
            const float scale = f.Find("WatchVideoContinue")->GetComponent<eng::Canvas>()->ScaleFactor();
            // Dividing by the canvas scale makes one limit fit both orientations: at a scale of
            // 0.5, a button 100 screen pixels across counts as 200.
            return (c[2].x - c[0].x) / scale;
        };
        // Called for the bounds check alone; the returned width matters only for the buttons.
        inside("WatchVideoContinue/ContinueUI/Frame");
        inside("WatchVideoContinue/ContinueUI/Frame/TV");
        EXPECT_GE(inside("WatchVideoContinue/ContinueUI/Frame/Yes"), 199);
        EXPECT_GE(inside("WatchVideoContinue/ContinueUI/Frame/No"), 199);
        f.TapYes();
        // The load-failure panel comes up in answer to this report, so it can be measured only
        // from here on.
        f.Callback("ShowLoadFail");
        inside("WatchVideoContinue/LoadFailUI/Frame");
        EXPECT_GE(inside("WatchVideoContinue/LoadFailUI/Frame/OkButton"), 199);
    }
}

TEST(WatchVideoContinue, TheNoVideoPanelSaysSoInTheLanguage) {
    for (const char* language : {"Chinese", "English"}) {
        SCOPED_TRACE(language);
        VideoPanel f(std::make_unique<videopanel::QuietActivity>(), language);
        f.Make();
        f.Open();
        f.TapYes();
        f.Callback("ShowLoadFail");
        // The object is named after its key in the language table, so the same text serves as path
        // and as key.
        auto* words = f.Find("WatchVideoContinue/LoadFailUI/Frame/视频加载失败")->GetComponent<eng::Text>();
        EXPECT_EQ(words->text, LanguageLocalization::GetLanguage("视频加载失败").value_or("?"));
        // Two empty strings would pass the comparison above, so a blank entry in the table is
        // caught only here.
        EXPECT_FALSE(words->text.empty());
    }
}

} // namespace

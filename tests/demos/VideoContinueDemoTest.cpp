// Plays the rewarded-video demo scene through the runner with the desktop stand-in video: the three
// committed scripts of tests/demos/data (a watched video, a video closed early, no video at all), each
// checked in the dump's journal of activity calls and callbacks and in its bus messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/BuildPaths.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

// Each list holds the messages of one outcome in the order they must be sent. Outcome picks both
// lists out of a run's messages and the tests compare the result with one of them whole, so a
// swapped, repeated or missing message fails, and so does a stray one from the other outcome.
const std::vector<std::string> kContinue{"PillWatchVideoContinue", "MVContinuePFPenguin", "WVContinueBasketball"};
const std::vector<std::string> kExit{"PillWatchVideoExit", "WVExitBasketball"};

nlohmann::json Play(const fs::path& dir, const std::string& script, const std::string& extra = "") {
    // The script is passed by its path in the source tree, quoted so that a space in it does not
    // split the argument.
    const fs::path file = eng::test::SourcePath("tests/demos/data") / script;
    return eng::test::PlayGame(dir, "--scene VideoContinueDemo --fixed-dt 0.02 --dump-objects --script \"" + file.string() +
                                        "\" " + extra);
}

/// The journal as "method" for calls into the activity and "object.method" for its callbacks.
std::vector<std::string> Journal(const nlohmann::json& dump) {
    std::vector<std::string> out;
    // An entry with object "WatchVideoContinue" and method "CloseWatchVideo" becomes
    // "WatchVideoContinue.CloseWatchVideo"; one without an object keeps its bare method name.
    for (const auto& a : dump["activity"])
        out.push_back(a.contains("object") ? a["object"].get<std::string>() + "." + a["method"].get<std::string>()
                                           : a["method"].get<std::string>());
    return out;
}

/// The continue and exit messages, in order.
std::vector<std::string> Outcome(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const auto& m : dump["messages"]) {
        const std::string name = m["name"];
        // Both lists are searched for every message, so the result keeps the order of sending, not
        // that of the lists.
        for (const auto& list : {kContinue, kExit})
            for (const auto& n : list)
                if (n == name) out.push_back(name);
    }
    return out;
}

// The frame of the first journal entry with this method, whichever object it belongs to, or -1
// when there is none.
int64_t FrameOf(const nlohmann::json& dump, const std::string& method) {
    for (const auto& a : dump["activity"])
        if (a["method"] == method) return a["frame"].get<int64_t>();
    return -1;
}

/// The panel component's fields in the objects dump.
nlohmann::json PanelFields(const nlohmann::json& dump) {
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "WatchVideoContinue") return c["fields"];
    // Null when no object carries the panel, which the callers catch with is_object before reading
    // fields.
    return nullptr;
}

TEST(VideoContinueDemo, YesThenTheWholeVideoThenTheCountdownSendsTheContinueMessages) {
    const fs::path dir = eng::test::FreshTempDir("video-continue");
    const auto dump = Play(dir, "video_continue.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(Journal(dump),
              (std::vector<std::string>{"InitVideoAds", "WatchVideoContinue.LoadSuccessBasketBall", "ShowVideoAD",
                                        "WatchVideoContinue.AfterVideoBasketBall", "WatchVideoContinue.CloseWatchVideo"}));
    // Five seconds of video, then three of countdown, at 50 frames a second.
    const int64_t shown = FrameOf(dump, "ShowVideoAD"), ended = FrameOf(dump, "AfterVideoBasketBall");
    // 5 s / 0.02 s per frame = 250 frames, with 3 frames of slack either way.
    EXPECT_NEAR(static_cast<double>(ended - shown), 250, 3);
    EXPECT_EQ(Outcome(dump), kContinue);
    const auto continued = eng::test::MessagesNamed(dump, "PillWatchVideoContinue");
    // Must hold before continued[0] is read below.
    ASSERT_EQ(continued.size(), 1u);
    // The countdown is measured from the video's end: 3 s / 0.02 s = 150 frames.
    EXPECT_NEAR(static_cast<double>(continued[0]["frame"].get<int64_t>() - ended), 150, 3);
    // The log is checked besides the bus messages, with one line expected for each name.
    for (const auto& name : kContinue) EXPECT_EQ(eng::test::CountLogged(dump, "演示收到 " + name), 1) << name;
    EXPECT_EQ(eng::test::CountLogged(dump, "看广告继续"), 1);
    const auto fields = PanelFields(dump);
    ASSERT_TRUE(fields.is_object());
    EXPECT_EQ(fields["IsLoadSuccess"], true);
    EXPECT_EQ(fields["IsWatchVideo"], false);
    EXPECT_EQ(fields["ajc"], "activity");
    for (const char* shot : {"panel.png", "video.png", "countdown.png"}) EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    fs::remove_all(dir);
}

TEST(VideoContinueDemo, AVideoClosedEarlySendsTheExitMessages) {
    const fs::path dir = eng::test::FreshTempDir("video-closed");
    const auto dump = Play(dir, "video_closed_early.json");
    ASSERT_TRUE(dump.is_object());
    // No CloseWatchVideo is expected here: the journal ends with the failure callback.
    EXPECT_EQ(Journal(dump), (std::vector<std::string>{"InitVideoAds", "WatchVideoContinue.LoadSuccessBasketBall", "ShowVideoAD",
                                                       "WatchVideoContinue.FailVideoBasketBall"}));
    EXPECT_EQ(Outcome(dump), kExit);
    for (const auto& name : kExit) EXPECT_EQ(eng::test::CountLogged(dump, "演示收到 " + name), 1) << name;
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    fs::remove_all(dir);
}

// The project's no-video setting, in a copy of the assets that differs only in project.json.
TEST(VideoContinueDemo, WithNoVideoTheLoadFailurePanelsButtonSendsTheExitMessages) {
    const fs::path dir = eng::test::FreshTempDir("video-none");
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // Everything except project.json is linked rather than copied. Linking that one too would make
    // the write below go through the link and change the real assets.
    for (const auto& entry : fs::directory_iterator(eng::BuiltAssetsDir()))
        if (entry.path().filename() != "project.json") fs::create_symlink(entry.path(), assets / entry.path().filename());
    nlohmann::json project = nlohmann::json::parse(std::ifstream(eng::BuiltAssetsDir() / "project.json"));
    // Only this key is replaced; the other settings stay as they were read.
    project["rewardedVideo"] = {{"available", false}};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(assets / "project.json") << project.dump(1);

    const auto dump = Play(dir, "video_no_video.json", "--assets assets");
    ASSERT_TRUE(dump.is_object());
    // The video is still asked for after the load has failed, and the answer is ShowLoadFail
    // instead of a video callback.
    EXPECT_EQ(Journal(dump), (std::vector<std::string>{"InitVideoAds", "WatchVideoContinue.LoadFailBasketBall", "ShowVideoAD",
                                                       "WatchVideoContinue.ShowLoadFail"}));
    EXPECT_EQ(Outcome(dump), kExit);
    const auto fields = PanelFields(dump);
    ASSERT_TRUE(fields.is_object());
    EXPECT_EQ(fields["IsLoadSuccess"], false);
    EXPECT_TRUE(fs::exists(dir / "load_fail.png"));
    EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();
    // remove_all deletes the links themselves and does not follow them, so the real assets stay.
    fs::remove_all(dir);
}

} // namespace

// A day with a 10-minute break reminder, played from the entrance as a family would, on an injected clock:
// a grown-up sets the reminder in the grown-ups' corner, the child plays the living room twice, the mascot
// calls the break after the second celebration and the entrance stays blocked; the next morning the
// corner shows the day before. In both languages, with pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace eng::test;

const std::string kRun = "--fixed-dt 0.02 --dump-objects ";
const std::string kDay = "--clock 2026-12-25T09:00:00 ";
const std::string kNextDay = "--clock 2026-12-26T08:30:00 ";
// Seconds the child dawdles in the room on the second round (after its first chore), so that the ten
// minutes run out there.
constexpr double kDawdle = 480;

json Steps(const std::string& script) {
    std::ifstream in(SourcePath("tests/playthrough/scripts") / script);
    return json::parse(in);
}

void Append(json& to, const json& steps) {
    for (const auto& s : steps) to.push_back(s);
}

// From the chore selection: the living room played to its end with its own script, and the celebration.
json LivingRoomRound(int round, double dawdle) {
    json s = json::array();
    s.push_back({{"tap", {{"object", "BtnLivingRoom"}}}});
    s.push_back({{"until", {{"scene", "清洁客厅"}}}, {"timeout", 30}});
    s.push_back({{"wait", 1}});
    bool dawdled = dawdle <= 0;
    for (const auto& step : Steps("keting_playthrough.json")) {
        if (!step.contains("screenshot")) s.push_back(step);
        // Back in the whole room after the rubbish, the child sits and looks for a while.
        if (!dawdled && step.contains("wait") && step["wait"] == 4.5) {
            s.push_back({{"wait", dawdle}});
            dawdled = true;
        }
    }
    s.push_back({{"wait", 2.5}});
    s.push_back({{"screenshot", "celebration" + std::to_string(round) + ".png"}});
    return s;
}

// The open grown-up gate's right button in a dump made with --dump-objects, or -1.
int RightGateButton(const json& dump) {
    int target = -1;
    std::vector<std::pair<int, int>> digits; // button index, digit shown
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        for (const auto& c : o["components"]) {
            if (c["type"] == "ParentalGate") target = c["fields"]["_target"];
            if (c["type"] == "Text" && path.find("ParentalGate") == 0 && path.find("/Digit") != std::string::npos)
                digits.emplace_back(path[path.find("/Digit") + 6] - '0', std::stoi(c["fields"]["text"].get<std::string>()));
        }
    }
    for (const auto& [index, digit] : digits)
        if (digit == target) return index;
    return -1;
}

// Plays `before` up to an open gate in a copy of dir's store (the gate's digits are drawn from the run's
// seeded random source, so the same steps draw the same ones), then the whole run with a full hold on the
// right digit and `after`, in dir. The dump of the whole run.
json PlayPastTheGate(const fs::path& dir, const json& before, const json& after, const std::string& args) {
    const fs::path probe = dir / "probe";
    fs::create_directories(probe);
    if (fs::exists(dir / "data")) fs::copy(dir / "data", probe / "data", fs::copy_options::recursive);
    std::ofstream(probe / "script.json") << before.dump(1);
    const json open = PlayGame(probe, kRun + args + "--script script.json");
    const int right = RightGateButton(open);
    EXPECT_GE(right, 0) << "the gate shows";
    fs::remove_all(probe);
    json steps = before;
    steps.push_back({{"press", {{"field", "ParentalGate._btnDigits[" + std::to_string(right) + "]"}}}, {"seconds", 3.5}});
    Append(steps, after);
    std::ofstream(dir / "script.json") << steps.dump(1);
    return PlayGame(dir, kRun + args + "--script script.json");
}

// Where a log line first appears, or -1.
long LogIndex(const json& dump, const std::string& line) {
    const auto& log = dump["log"];
    const auto it = std::find(log.begin(), log.end(), line);
    return it == log.end() ? -1 : static_cast<long>(it - log.begin());
}

std::string TextAt(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"].get<std::string>().find(path) != std::string::npos)
            for (const auto& c : o["components"])
                if (c["type"] == "Text") return c["fields"]["text"];
    return {};
}

TEST(BreakReminderPlaythrough, TenMinutesRunOutInTheSecondLivingRoomAndTheBreakComesAfterItsCelebration) {
    for (const std::string lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const fs::path dir = FreshTempDir("break-day-" + lang);
        json after = Steps("break_set_ten_minutes.json");
        Append(after, LivingRoomRound(1, 0));
        after.push_back({{"until", {{"scene", "关卡选择"}}}, {"timeout", 40}});
        after.push_back({{"wait", 1}});
        after.push_back({{"screenshot", "selection_after_first.png"}});
        Append(after, LivingRoomRound(2, kDawdle));
        Append(after, Steps("break_after_second_round.json"));
        const json dump = PlayPastTheGate(dir, Steps("break_corner_open.json"), after, kDay + "--lang " + lang + " ");
        ASSERT_TRUE(dump.is_object());
        EXPECT_TRUE(dump["errors"].empty()) << dump["errors"].dump();

        EXPECT_EQ(dump["prefs"]["BreakLimit"], 10);
        EXPECT_EQ(MessagesNamed(dump, "PLAY_GAMEEND_ANIM").size(), 2u);
        EXPECT_EQ(CountLogged(dump, "break reminder: time for a break"), 1);
        const long reminder = LogIndex(dump, "break reminder: time for a break");
        EXPECT_GT(reminder, LogIndex(dump, "screenshot celebration2.png")) << "after the second celebration";
        EXPECT_LT(LogIndex(dump, "screenshot selection_after_first.png"), reminder) << "not after the first one";
        EXPECT_GT(LogIndex(dump, "break reminder: the entrance is blocked until tomorrow"), reminder);
        EXPECT_EQ(dump["scene"], "游戏入口") << "the start button under the block did nothing";
        EXPECT_GE(dump["prefs"]["PlayTime_2026-12-25"].get<int>(), 600 - 30) << "all but the last half minute written";
        EXPECT_EQ(dump["prefs"]["PlayTimeLatestDay"], "2026-12-25");
        EXPECT_EQ(CountPlayed(dump, "休息提醒"), 1) << "the mascot says it";
        for (const char* shot : {"corner.png", "corner_ten_minutes.png", "celebration1.png", "celebration2.png", "reminder.png",
                                 "blocked.png", "blocked_after_tap.png"})
            EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;

        // The next morning: the entrance is open again, and the corner shows the day before.
        json look = json::array();
        look.push_back({{"wait", 0.5}});
        look.push_back({{"screenshot", "corner_next_day.png"}});
        const json next = PlayPastTheGate(dir, Steps("break_corner_open.json"), look, kNextDay + "--lang " + lang + " ");
        ASSERT_TRUE(next.is_object());
        EXPECT_TRUE(next["errors"].empty()) << next["errors"].dump();
        EXPECT_EQ(CountLogged(next, "break reminder: the entrance is blocked until tomorrow"), 0);
        EXPECT_EQ(TextAt(next, "Finished_清洁客厅/Count"), "× 2");
        EXPECT_GE(std::stoi(TextAt(next, "Chart/Minutes5")), 10) << "yesterday's bar";
        EXPECT_TRUE(fs::exists(dir / "corner_next_day.png"));
        if (!::testing::Test::HasFailure()) fs::remove_all(dir); // kept to look at otherwise
    }
}

// Runs the game in dir with args, listing its store writes (the store's test hook) and killing itself right
// after the n-th (never, for a large n); the keys set, in order of the writes.
std::vector<std::string> RunListingWrites(const fs::path& dir, const std::vector<std::string>& args, long n, bool& killed) {
    ::setenv("LH_TEST_KILL_AT_WRITE", std::to_string(n).c_str(), 1);
    std::vector<std::string> all{AppPath()};
    all.insert(all.end(), args.begin(), args.end());
    fs::remove(dir / "out.txt");
    const int pid = SpawnProcess(all, dir, dir / "out.txt");
    ::unsetenv("LH_TEST_KILL_AT_WRITE");
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    killed = pid > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::vector<std::string> keys;
    std::ifstream out(dir / "out.txt");
    for (std::string line; std::getline(out, line);)
        if (line.rfind("store write ", 0) == 0 && line.find(": ") != std::string::npos)
            keys.push_back(line.substr(line.find(": ") + 2));
    return keys;
}

TEST(BreakReminderPlaythrough, TheDaysPlayOutlivesAKill) {
    const fs::path dir = FreshTempDir("break-kill");
    std::ofstream(dir / "play.json") << json::array({{{"wait", 1.0}}, {{"tap", {{"object", "BtnSkip"}}}}, {{"wait", 75}}}).dump();
    const std::vector<std::string> args{"--headless", "--fixed-dt", "0.02",     "--clock",  "2026-12-25T09:00:00",
                                        "--data-dir", "data",       "--script", "play.json"};
    bool killed = false;
    const auto writes = RunListingWrites(dir, args, 1000000, killed);
    ASSERT_FALSE(killed);
    // The write that stores the day's second half-minute.
    long second = 0;
    for (size_t i = 0, seen = 0; i < writes.size() && second == 0; ++i)
        if (writes[i] == "set PlayTime_2026-12-25" && ++seen == 2) second = static_cast<long>(i) + 1;
    ASSERT_GT(second, 0) << "the count is written every half minute of play";

    fs::remove_all(dir / "data");
    RunListingWrites(dir, args, second, killed);
    ASSERT_TRUE(killed);
    const json after = PlayGame(dir, "--clock 2026-12-25T09:05:00 --frames 1");
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["prefs"]["PlayTime_2026-12-25"], 60) << "the seconds written before the kill are kept, to the second";
    fs::remove_all(dir);
}

} // namespace

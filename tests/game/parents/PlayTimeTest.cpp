/*
 * Counts play time per calendar day and holds it against a daily limit, using a store and a clock
 * that the tests control. Play feeds a counter with frames and moves the clock along, while a test
 * jumps to another day by assigning the fixture's `now`, which the counter reads through a
 * callback. Counters made from one fixture share its store, so making a second one stands for a
 * restart, and Save has to come first if the latest seconds are to survive it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/KeyValueStore.h"
#include "game/parents/PlayTime.h"
#include "support/GameRun.h"
#include "support/ScopedTimeZone.h"

namespace {

using namespace std::chrono_literals;
using eng::test::ScopedTimeZone;
using TimePoint = PlayTime::TimePoint;

// The text has to be a valid time, since the parse result is dereferenced without a check.
TimePoint At(const char* text) { return *WallClock::Parse(text); }

// A store and a clock the test moves by hand.
struct Fixture {
    // Declared before `now`, so UTC is already in force when the start time below is parsed.
    ScopedTimeZone tz{"UTC"};
    // The restart test opens this on a file; the others use it unopened, and values written to it
    // can still be read back.
    eng::KeyValueStore store;
    TimePoint now = At("2026-12-25 09:00");
    // The callback holds a pointer to this fixture, so the fixture must outlive the counter.
    PlayTime Count() {
        return PlayTime(store, [this] { return now; });
    }
    // Sets a 10-minute limit and plays up to it.
    void PlayToATenMinuteLimit(PlayTime& count) {
        ASSERT_TRUE(count.SetLimitMinutes(10));
        Play(count, 10 * 60);
        count.Save();
        ASSERT_TRUE(count.LimitReached());
    }
    // Plays `seconds` in frames of 1/60 s, moving the clock with them.
    void Play(PlayTime& count, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            count.Add(1.0f / 60);
            // Slightly more than 1/60 s, so the clock runs ahead of the play: 60 frames add 1 s of
            // play but 1.02 s of clock, and 50 s of play move it by 51 s.
            now += 17ms;
        }
    }
};

TEST(PlayTime, SurvivesARestartAndLosesAtMostTheUnsavedSecondsToAKill) {
    const auto dir = eng::test::FreshTempDir("playtime-restart");
    Fixture f;
    ASSERT_TRUE(f.store.Open(dir / "prefs.db"));
    {
        // Leaving this block destroys the counter without writing the rest: of 75 s, two half
        // minutes are stored and 15 s are not.
        PlayTime count = f.Count();
        f.Play(count, 75);
        // No Save: the process is killed here, a quarter of a minute after the last write.
    }
    // Closing and opening again makes the next counter read what reached the file, not what is
    // left in memory.
    f.store.Close();
    ASSERT_TRUE(f.store.Open(dir / "prefs.db"));
    {
        PlayTime count = f.Count();
        EXPECT_EQ(count.SecondsOn("2026-12-25"), 60) << "written every half minute; the last 15 s are lost";
        f.Play(count, 40);
        count.Save();
    }
    f.store.Close();
    ASSERT_TRUE(f.store.Open(dir / "prefs.db"));
    PlayTime count = f.Count();
    // 60 s survived the kill and 40 s were saved after it; 115 would mean that the lost 15 s had
    // come back.
    EXPECT_NEAR(count.SecondsOn("2026-12-25"), 100, 1);
    f.store.Close();
    std::filesystem::remove_all(dir);
}

TEST(PlayTime, ReachesTheLimitOnlyWhenOneIsSetAndNotWaived) {
    Fixture f;
    PlayTime count = f.Count();
    f.Play(count, 11 * 60);
    EXPECT_FALSE(count.LimitReached()) << "off by default";
    ASSERT_TRUE(count.SetLimitMinutes(20));
    EXPECT_FALSE(count.LimitReached());
    // No play is added between the two limits. The 11 minutes already counted lie below 20 but
    // above 10, so the lower limit is reached the moment it is set.
    ASSERT_TRUE(count.SetLimitMinutes(10));
    EXPECT_TRUE(count.LimitReached());
    count.Waive();
    EXPECT_FALSE(count.LimitReached()) << "a grown-up lifted it for today";
    f.Play(count, 30 * 60);
    EXPECT_FALSE(count.LimitReached());
    f.now = At("2026-12-26 08:00");
    EXPECT_FALSE(count.LimitReached()) << "a fresh day";
    // The extra second keeps rounding in the sum of 1/60 s steps from leaving the count just short
    // of ten minutes.
    f.Play(count, 10 * 60 + 1);
    EXPECT_TRUE(count.LimitReached()) << "the waiver was for one day only";
}

TEST(PlayTime, RefusesLimitsThatAreNotOffered) {
    Fixture f;
    PlayTime count = f.Count();
    ASSERT_TRUE(count.SetLimitMinutes(30));
    for (int bad : {15, -10, 1, 1000}) {
        EXPECT_FALSE(count.SetLimitMinutes(bad)) << bad;
        EXPECT_EQ(count.LimitMinutes(), 30) << bad;
    }
    // Written past SetLimitMinutes, which would refuse it. The existing counter sees it at once,
    // so the limit is read from the store when asked for.
    f.store.SetInt(PlayTime::kLimitKey, 7); // a damaged value reads as no limit
    EXPECT_EQ(count.LimitMinutes(), 0);
}

TEST(PlayTime, AClockSetBackNeitherOpensAFreshDayNorAddsPlay) {
    Fixture f;
    PlayTime count = f.Count();
    f.PlayToATenMinuteLimit(count);

    struct Case {
        const char* label;
        const char* clock;
    } cases[] = {{"an hour back, same day", "2026-12-25 08:00"},
                 {"back to yesterday", "2026-12-24 12:00"},
                 {"back a year", "2025-12-25 12:00"}};
    for (const Case& c : cases) {
        f.now = At(c.clock);
        // The counter's day is the latest one it has reached and does not follow the clock
        // backwards. Otherwise a child could get a new allowance by changing the date.
        EXPECT_EQ(count.Today(), "2026-12-25") << c.label;
        EXPECT_TRUE(count.LimitReached()) << c.label;
        EXPECT_EQ(count.SecondsOn("2026-12-24"), 0) << c.label;
        EXPECT_EQ(count.SecondsOn("2025-12-25"), 0) << c.label;
    }
    // Play under the clock set back still counts onto the latest day, also after a restart.
    f.Play(count, 60);
    count.Save();
    // The clock still says 2025 here, so the new counter can know the latest day only from the
    // store. The 10 minutes before and the 1 minute after the change add up to 11.
    PlayTime restarted = f.Count();
    EXPECT_NEAR(restarted.SecondsOn("2026-12-25"), 11 * 60, 2);
    EXPECT_TRUE(restarted.LimitReached());
}

TEST(PlayTime, AClockSetForwardBorrowsALaterDayRatherThanAddingOne) {
    Fixture f;
    PlayTime count = f.Count();
    f.PlayToATenMinuteLimit(count);

    f.now = At("2026-12-26 09:30"); // set forward: tomorrow's allowance, taken today
    EXPECT_FALSE(count.LimitReached());
    f.Play(count, 10 * 60);
    count.Save();
    EXPECT_TRUE(count.LimitReached());

    f.now = At("2026-12-25 10:00"); // set right again
    // Today stays on the 26th, whose ten minutes are used up, so neither setting the clock right
    // nor the real 26th brings a new allowance.
    EXPECT_EQ(count.Today(), "2026-12-26");
    EXPECT_TRUE(count.LimitReached());
    f.now = At("2026-12-26 09:00"); // the real tomorrow has already been played
    EXPECT_TRUE(count.LimitReached());
    f.now = At("2026-12-27 08:00");
    EXPECT_FALSE(count.LimitReached()) << "the day after brings its allowance as usual";
    EXPECT_NEAR(count.SecondsOn("2026-12-25") + count.SecondsOn("2026-12-26"), 20 * 60, 2)
        << "two days' play over two calendar days";
}

TEST(PlayTime, RollsOverAtLocalMidnightAndKeepsSevenDays) {
    Fixture f;
    f.now = At("2026-12-20 23:59:00");
    PlayTime count = f.Count();
    f.Play(count, 50); // up to about 23:59:51
    count.Save();
    f.now = At("2026-12-21 00:00:10");
    f.Play(count, 120);
    count.Save();
    EXPECT_NEAR(count.SecondsOn("2026-12-20"), 50, 1);
    EXPECT_NEAR(count.SecondsOn("2026-12-21"), 120, 1);

    f.now = At("2026-12-27 10:00");
    // Seven days ending today, oldest first. Days without play are listed too: the 22nd to the
    // 26th had none, yet the size is 7.
    const auto days = count.LastDays();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.front().first, "2026-12-21");
    EXPECT_EQ(days.back().first, "2026-12-27");
    EXPECT_NEAR(days.front().second, 120, 1);
    count.Save(); // the roll to the 27th drops the 20th from the store
    EXPECT_FALSE(f.store.HasKey("PlayTime_2026-12-20"));
    EXPECT_TRUE(f.store.HasKey("PlayTime_2026-12-21"));
}

TEST(PlayTime, NamesTheDayInThePlayersTimeZone) {
    Fixture f;
    // In this POSIX form the sign is reversed: CST-8 is eight hours ahead of UTC. 17:00Z is
    // therefore 01:00 on the 26th, and 15:59Z is 23:59 on the 25th.
    ScopedTimeZone beijing("CST-8");
    EXPECT_EQ(PlayTime::DayOf(At("2026-12-25 17:00Z")), "2026-12-26");
    EXPECT_EQ(PlayTime::DayOf(At("2026-12-25 15:59Z")), "2026-12-25");
    EXPECT_EQ(PlayTime::AddDays("2026-12-31", 1), "2027-01-01");
    EXPECT_EQ(PlayTime::AddDays("2024-03-01", -1), "2024-02-29");
    EXPECT_EQ(PlayTime::AddDays("not a day", 1), "");
}

TEST(PlayTime, CountsNoStallOrBadFrameAsPlay) {
    Fixture f;
    PlayTime count = f.Count();
    // The hour-long frame is cut to 1 s and the other three add nothing, infinity included. A NaN
    // let into the sum would spoil it for good, since further additions stay NaN.
    for (float bad : {3600.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        count.Add(bad);
    count.Save();
    EXPECT_EQ(count.SecondsOn("2026-12-25"), 1) << "only the stall's first second counts";
}

TEST(PlayTime, ClearingTheHistoryKeepsTodaysCountForTheLimit) {
    Fixture f;
    f.now = At("2026-12-23 10:00");
    PlayTime count = f.Count();
    f.Play(count, 300);
    f.now = At("2026-12-25 10:00");
    f.Play(count, 11 * 60);
    ASSERT_TRUE(count.SetLimitMinutes(10));
    // Drops the 300 s of the 23rd but keeps today's 11 minutes; wiping those as well would turn
    // the clear button into a way round the 10-minute limit.
    count.ClearHistory();
    EXPECT_EQ(count.SecondsOn("2026-12-23"), 0);
    EXPECT_NEAR(count.SecondsOn("2026-12-25"), 11 * 60, 1);
    EXPECT_TRUE(count.LimitReached());
}

} // namespace

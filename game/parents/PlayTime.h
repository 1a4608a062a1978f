#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/WallClock.h"

namespace eng {
class KeyValueStore;
} // namespace eng

/// Minutes of play a day and the daily break limit, kept in the key-value store so that they survive
/// restarts and kills (at most kSaveEvery seconds of play are lost).
///
/// How long was played comes from the frames' real durations, never from differences of the wall
/// clock, so setting the clock back or forward within a day neither adds nor takes play. The wall clock
/// only names the day (the player's local calendar day), and the day never goes back: the day counted is
/// the later of the clock's day and the latest day ever counted, so a clock set back to yesterday
/// continues today's count instead of opening a fresh day.
///
/// Keys: "PlayTime_YYYY-MM-DD" (int seconds, the last kDaysKept days), "PlayTimeLatestDay" (string),
/// "BreakLimit" (int minutes: 0 off, 10, 20 or 30), "BreakWaivedDay" (string: a grown-up passed the gate
/// that day, so play goes on without reminders until the next day).
class PlayTime {
public:
    using TimePoint = WallClock::TimePoint;
    static constexpr const char* kDayPrefix = "PlayTime_";
    static constexpr const char* kLatestDayKey = "PlayTimeLatestDay";
    static constexpr const char* kLimitKey = "BreakLimit";
    static constexpr const char* kWaivedDayKey = "BreakWaivedDay";
    /// Days of history kept and shown (today included).
    static constexpr int kDaysKept = 7;
    /// Seconds of play held in memory before they are written. Each write is a store transaction
    /// (written into the store's log, synced to disk in the background), so not every few seconds; a
    /// kill loses at most this much play.
    static constexpr float kSaveEvery = 30;
    /// Longest frame counted, in seconds: a stall or a suspended device is no play.
    static constexpr float kLongestFrame = 1;
    /// The limits a grown-up can choose, in minutes (0: no reminder, the default).
    static constexpr int kLimits[] = {0, 10, 20, 30};

    /// Counts into `store` (which must outlive this) with days named by `now`.
    PlayTime(eng::KeyValueStore& store, std::function<TimePoint()> now);

    /// The game's count: the main store and the run's wall clock.
    static PlayTime& Main();

    /// Adds real seconds of play (one frame's unscaled time, clamped to kLongestFrame) to today.
    void Add(float seconds);
    /// Writes what is held in memory (scene changes and the break call it; Add does every kSaveEvery).
    void Save();

    /// The day counted now, "YYYY-MM-DD": the later of the clock's local day and the latest day counted.
    std::string Today() const;
    /// Seconds played on a day (today's include what is not yet written).
    int SecondsOn(const std::string& day) const;
    /// The last kDaysKept days, oldest first, ending with today: the day and its seconds.
    std::vector<std::pair<std::string, int>> LastDays() const;

    /// The daily limit in minutes; 0 when there is none.
    int LimitMinutes() const;
    /// Sets the limit; a value not in kLimits is refused (logged) and false is returned.
    bool SetLimitMinutes(int minutes);
    /// True when a limit is set, today's play has reached it and no grown-up lifted it today.
    bool LimitReached() const;
    /// A grown-up passed the gate: no limit for the rest of today.
    void Waive();

    /// Forgets the play of the days before today; today's count stays, since the limit still counts it.
    void ClearHistory();

    /// The local calendar day of a moment, "YYYY-MM-DD".
    static std::string DayOf(TimePoint t);
    /// The day `days` after (or before, when negative) a "YYYY-MM-DD" day; empty when it is not one.
    static std::string AddDays(const std::string& day, int days);

private:
    /// Moves the latest day up to the clock's day when that is later, dropping days no longer kept.
    std::string Roll();

    eng::KeyValueStore& m_store;
    std::function<TimePoint()> m_now;
    float m_pending = 0; // seconds not yet written
};

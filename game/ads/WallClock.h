#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

/// The wall clock the ad gating reads. Dates in the schedule are the player's local time; the time points
/// themselves are absolute (UTC-based), so comparing them needs no time zone. Tests replace the clock with
/// Set to choose "now".
///
/// In a run whose frames have a fixed length (--fixed-dt), "now" is the moment the run started plus the
/// run's unscaled time, so that a scripted run sees the same intervals every time; a real run reads the
/// system clock. The runner's --clock sets the moment the run started (SetRunStart): a fixed run then
/// starts there, and a real one keeps the system clock's pace from there.
class WallClock {
public:
    /// Milliseconds since the epoch: wide enough for every four-digit year (nanoseconds end in 2262).
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    /// The current time: the function given to Set, else the run's clock (see above).
    TimePoint Now() const;
    /// Replaces the clock; an empty function goes back to the run's clock.
    void Set(std::function<TimePoint()> now) { m_now = std::move(now); }

    /// Reads a date in local time (the TZ setting): "2024-05-01", "2024/5/1", optionally followed by a
    /// time of day after a space or "T" ("08:30" or "08:30:15"); a final "Z" marks the text as UTC.
    /// Nothing when the text is not such a date.
    static std::optional<TimePoint> Parse(std::string_view text);

    /// Makes the run start at `start` (every WallClock without its own function); nothing goes back to
    /// the system clock.
    static void SetRunStart(std::optional<TimePoint> start);

private:
    std::function<TimePoint()> m_now;
    inline static std::optional<TimePoint> s_runStart;
    /// The system clock when SetRunStart was called (a real run counts on from there).
    inline static TimePoint s_setAt{};
};

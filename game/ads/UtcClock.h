#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

/// The wall clock the ad gating reads, in UTC. Tests replace it with Set to choose "now".
class UtcClock {
public:
    /// Milliseconds since the epoch: wide enough for every four-digit year (nanoseconds end in 2262).
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    /// The current time: the system clock, or the function given to Set.
    TimePoint Now() const {
        return m_now ? m_now() : std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    }
    /// Replaces the clock; an empty function goes back to the system clock.
    void Set(std::function<TimePoint()> now) { m_now = std::move(now); }

    /// Reads a date as UTC: "2024-05-01", "2024/5/1", optionally followed by a time of day after a space
    /// or "T" ("08:30" or "08:30:15") and a final "Z". Nothing when the text is not such a date.
    static std::optional<TimePoint> Parse(std::string_view text);

private:
    std::function<TimePoint()> m_now;
};

/*
 * Turns schedule dates into absolute time points and supplies the "now" they are compared with.
 * Parse walks the trimmed text with one cursor that ReadNumber advances, and gives nothing at the
 * first mismatch. Now prefers the instance's own function, then chooses between the system clock
 * and the world's unscaled time. The start and its stamp from SetRunStart are static, so every
 * instance without its own function shares them.
 */
#include "game/ads/WallClock.h"

#include <cctype>
#include <ctime>

#include "engine/core/RunSettings.h"
#include "engine/core/World.h"

namespace {

// Reads 1 to maxDigits decimal digits at pos.
bool ReadNumber(std::string_view s, size_t& pos, int minDigits, int maxDigits, int& out) {
    int digits = 0;
    out = 0;
    // Stops at maxDigits and leaves further digits unread, so the caller's next check refuses
    // them: in "2024-05-011" the day reads 01 and the last "1" fails the end-of-text test.
    while (pos < s.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        out = out * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<WallClock::TimePoint> WallClock::Parse(std::string_view text) {
    using namespace std::chrono;
    const std::string_view s = Trim(text);
    size_t pos = 0;
    int y = 0, m = 0, d = 0;
    if (!ReadNumber(s, pos, 4, 4, y) || pos >= s.size()) return std::nullopt;
    const char sep = s[pos];
    if (sep != '-' && sep != '/') return std::nullopt;
    ++pos;
    // Both separators must match: "2024-05/01" is refused.
    if (!ReadNumber(s, pos, 1, 2, m) || pos >= s.size() || s[pos] != sep) return std::nullopt;
    ++pos;
    if (!ReadNumber(s, pos, 1, 2, d)) return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // Refuses days the calendar lacks, such as 2023-02-29.
    if (!date.ok()) return std::nullopt;

    int hh = 0, mm = 0, ss = 0;
    if (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) {
        ++pos;
        if (!ReadNumber(s, pos, 1, 2, hh) || pos >= s.size() || s[pos] != ':') return std::nullopt;
        ++pos;
        if (!ReadNumber(s, pos, 2, 2, mm)) return std::nullopt;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            if (!ReadNumber(s, pos, 2, 2, ss)) return std::nullopt;
        }
        // Checked here because mktime would carry 25:00 over into the next day instead of failing.
        if (hh > 23 || mm > 59 || ss > 59) return std::nullopt;
    }
    bool utc = false;
    if (pos < s.size() && s[pos] == 'Z') {
        utc = true;
        ++pos;
    }
    if (pos != s.size()) return std::nullopt;
    if (utc) return TimePoint(sys_days(date)) + hours(hh) + minutes(mm) + seconds(ss);
    std::tm tm{};
    // tm counts years from 1900 and months from 0: May 2024 becomes 124 and 4.
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = hh;
    tm.tm_min = mm;
    tm.tm_sec = ss;
    tm.tm_isdst = -1; // the zone's own rule for that date
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt; // outside what the zone rules cover
    return TimePoint(seconds(t));
}

void WallClock::SetRunStart(std::optional<TimePoint> start) {
    s_runStart = start;
    s_setAt = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

WallClock::TimePoint WallClock::Now() const {
    using namespace std::chrono;
    if (m_now) return m_now();
    const TimePoint system = time_point_cast<milliseconds>(system_clock::now());
    const eng::World* world = eng::World::Current();
    // Without fixed frames, a start of 12:00:00 set when the system clock read 09:00:00 gives
    // 12:00:30 at 09:00:30.
    if (!eng::RunSettings::Get().fixedFrames || !world) return s_runStart ? *s_runStart + (system - s_setAt) : system;
    const auto ran = duration_cast<milliseconds>(duration<double>(world->Time().unscaledTime));
    if (s_runStart) return *s_runStart + ran;
    // The run's start, taken once; the frames' time is added to it.
    static const TimePoint start = system - ran;
    // The first call to get here returns the system time itself; later ones differ from it only by
    // the unscaled time run since.
    return start + ran;
}

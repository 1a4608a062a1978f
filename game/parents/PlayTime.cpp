/*
 * Counts seconds of play under one store key a day and tells whether the daily limit is used up.
 * Add gathers frame time in m_pending, and Save moves its whole seconds into today's key after
 * Roll has settled which day that is. SecondsOn adds the unwritten seconds to today, so readers
 * need no Save first. The limit, the waiver and the clean-up all take their day from Today.
 */
#include "game/parents/PlayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

PlayTime::PlayTime(eng::KeyValueStore& store, std::function<TimePoint()> now) : m_store(store), m_now(std::move(now)) {}

PlayTime& PlayTime::Main() {
    static PlayTime main(eng::KeyValueStore::Main(), [] { return WallClock().Now(); });
    return main;
}

std::string PlayTime::DayOf(TimePoint t) {
    const std::time_t secs = static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

// Ten characters that parse to a real date are needed, so "2023-02-30" gives an empty string. The
// step goes through a day count, which carries months and leap years: "2024-02-28" plus 2 is
// "2024-03-01".
std::string PlayTime::AddDays(const std::string& day, int days) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) return {};
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok()) return {};
    const std::chrono::year_month_day moved{std::chrono::sys_days(date) + std::chrono::days(days)};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(moved.year()), static_cast<unsigned>(moved.month()),
                  static_cast<unsigned>(moved.day()));
    return buf;
}

std::string PlayTime::Today() const {
    const std::string clockDay = DayOf(m_now());
    // With nothing stored, the check below compares empty with empty and passes, but an empty text
    // sorts before any day, so the clock's day is returned.
    const std::string latest = m_store.GetString(kLatestDayKey);
    // Days in this form sort as text. A stored day that is not one (a damaged value) is ignored.
    if (AddDays(latest, 0) == latest && latest > clockDay) return latest;
    return clockDay;
}

std::string PlayTime::Roll() {
    const std::string today = Today();
    if (m_store.GetString(kLatestDayKey) == today) return today;
    m_store.SetString(kLatestDayKey, today);
    // Today is one of the days kept: for 2024-03-10 the oldest is 2024-03-04, and day keys that
    // sort before it go. The latest-day key lacks the prefix's underscore, so it is spared.
    const std::string oldest = AddDays(today, -(kDaysKept - 1));
    const std::string prefix = kDayPrefix;
    // The loop walks a copy, so deleting keys cannot upset the iterator.
    const nlohmann::json all = m_store.Snapshot();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().rfind(prefix, 0) == 0 && it.key().substr(prefix.size()) < oldest) m_store.DeleteKey(it.key());
    return today;
}

void PlayTime::Add(float seconds) {
    // A single NaN would stay in the sum for good, so it is turned away before adding.
    if (!std::isfinite(seconds) || seconds <= 0) return;
    m_pending += std::min(seconds, kLongestFrame);
    if (m_pending >= kSaveEvery) Save();
}

void PlayTime::Save() {
    const std::string today = Roll();
    const int whole = static_cast<int>(m_pending);
    if (whole <= 0) return;
    const std::string key = kDayPrefix + today;
    // The fraction stays behind: 30.4 pending writes 30 and keeps 0.4. If the write reports
    // failure nothing is taken off, and the next Save tries again.
    if (m_store.SetInt(key, m_store.GetInt(key) + whole)) m_pending -= static_cast<float>(whole);
}

int PlayTime::SecondsOn(const std::string& day) const {
    int seconds = m_store.GetInt(kDayPrefix + day);
    if (day == Today()) seconds += static_cast<int>(m_pending);
    return seconds;
}

std::vector<std::pair<std::string, int>> PlayTime::LastDays() const {
    const std::string today = Today();
    std::vector<std::pair<std::string, int>> days;
    for (int back = kDaysKept - 1; back >= 0; --back) {
        const std::string day = AddDays(today, -back);
        days.emplace_back(day, SecondsOn(day));
    }
    return days;
}

int PlayTime::LimitMinutes() const {
    const int stored = m_store.GetInt(kLimitKey);
    return std::find(std::begin(kLimits), std::end(kLimits), stored) != std::end(kLimits) ? stored : 0;
}

bool PlayTime::SetLimitMinutes(int minutes) {
    if (std::find(std::begin(kLimits), std::end(kLimits), minutes) == std::end(kLimits)) {
        eng::Log::Warning("break reminder: no limit of " + std::to_string(minutes) + " minutes");
        return false;
    }
    return m_store.SetInt(kLimitKey, minutes);
}

bool PlayTime::LimitReached() const {
    const int limit = LimitMinutes();
    if (limit <= 0) return false;
    const std::string today = Today();
    // A limit of 20 is reached at 1200 seconds. The waiver stores a day, not a flag, so it lapses
    // by itself when Today moves on.
    return m_store.GetString(kWaivedDayKey) != today && SecondsOn(today) >= limit * 60;
}

void PlayTime::Waive() {
    Save();
    m_store.SetString(kWaivedDayKey, Today());
}

void PlayTime::ClearHistory() {
    const std::string today = Roll();
    const std::string prefix = kDayPrefix;
    const nlohmann::json all = m_store.Snapshot();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().rfind(prefix, 0) == 0 && it.key() != prefix + today) m_store.DeleteKey(it.key());
}

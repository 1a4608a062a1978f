#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace eng {

class WalCheckpointer;

/// The usage-statistics stand-in: level starts, level finishes and opened pages, each with the UTC time,
/// kept in a table of the data folder's "stats.db". Only these names and times are kept; nothing about
/// the player. Works in memory until Open is called (tests), and never fails a caller: errors are logged.
class Statistics {
public:
    struct Entry {
        std::string kind; ///< "level_start", "level_finish" or "page"
        std::string name;
        std::string time; ///< UTC, ISO 8601
    };

    Statistics();
    ~Statistics();
    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    /// The process-wide instance.
    static Statistics& Main();
    /// Opens (or creates) the database file; false and a log line when it cannot.
    bool Open(const std::filesystem::path& file);

    void LevelStart(std::string_view levelName) { Add("level_start", levelName); }
    void LevelFinish(std::string_view levelName) { Add("level_finish", levelName); }
    void PageBegin(std::string_view pageName) { Add("page", pageName); }
    /// Every entry, oldest first.
    std::vector<Entry> Entries() const;
    /// Removes every entry (the grown-ups' "clear the history"); false (logged) when it failed.
    bool Clear();
    /// Waits until every entry so far is on disk; false when a sync failed (logged). Entries are written
    /// into the file's log at once and synced on a thread of their own a moment later.
    bool Flush();

    /// The clock entries are stamped with; empty (the default) reads the system clock. The runner gives
    /// the run's clock, so that a run with an injected start stamps its own times.
    void SetClock(std::function<std::chrono::system_clock::time_point()> now) { m_now = std::move(now); }
    /// Reads an entry's time ("YYYY-MM-DDTHH:MM:SSZ"); nothing when it is not in that form.
    static std::optional<std::chrono::system_clock::time_point> ParseTime(const std::string& utc);

private:
    void Add(std::string_view kind, std::string_view name);
    bool Prepare();
    std::string Now() const;
    sqlite3* m_db = nullptr;
    std::unique_ptr<WalCheckpointer> m_checkpointer; ///< the file's syncs; none in memory
    std::function<std::chrono::system_clock::time_point()> m_now;
};

} // namespace eng

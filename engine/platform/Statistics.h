#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace eng {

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

private:
    void Add(std::string_view kind, std::string_view name);
    bool Prepare();
    sqlite3* m_db = nullptr;
};

} // namespace eng

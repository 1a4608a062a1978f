/*
 * Records named events with their time in an SQLite table, which lives in memory until Open moves
 * recording to a file. Open gives up the earlier connection only once the new one has accepted the
 * schema, so a failed open leaves recording as it was; rows already held in memory are not copied
 * over. Add writes a row stamped by Now, and Entries reads the rows back in the order they were
 * added. With a file in WAL mode a checkpointer accompanies the connection, and it has to go
 * before that connection is closed.
 */
#include "engine/platform/Statistics.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/io/SaveSync.h"
#include "engine/io/SqliteQuery.h"
#include "engine/io/WalCheckpointer.h"

namespace eng {
namespace {
// Gives the 20-character UTC form that ParseTime reads back; fractions of a second are lost.
// gmtime_r fills the local tm instead of a buffer shared between threads.
std::string Utc(std::chrono::system_clock::time_point at) {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
// How long a write waits for another connection's (milliseconds).
constexpr int kBusyTimeoutMs = 2000;
// IF NOT EXISTS keeps the rows of a file from an earlier run. SQLite fills in id itself when an
// insert leaves it out.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, name TEXT NOT NULL, at TEXT NOT NULL)";
} // namespace

Statistics::Statistics() {
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK || !Prepare()) Log::Error("statistics: cannot start an in-memory table");
}

Statistics::~Statistics() {
    // Goes first because it was attached to the connection closed next.
    m_checkpointer.reset();
    if (m_db) sqlite3_close(m_db);
}

Statistics& Statistics::Main() {
    static Statistics s;
    return s;
}

bool Statistics::Prepare() { return sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Statistics::Open(const std::filesystem::path& file) {
    std::error_code ec;
    // The error code only prevents a throw: if the folder cannot be made, the open below fails and
    // is logged.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        Log::Error("statistics: cannot open " + file.string());
        // SQLite usually hands back a handle even when opening fails, and it has to be closed as
        // well.
        if (db) sqlite3_close(db);
        return false;
    }
    // The checkpointer's connection writes too (when it starts a log): wait for it, as for any writer.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Prepare works on m_db, so the new connection is put there first and the old one kept for
    // going back. sqlite3_open does not read the file yet: one that is no database is noticed only
    // in Prepare.
    sqlite3* old = m_db;
    m_db = db;
    if (!Prepare()) {
        // Not a database we can use: keep counting in memory rather than losing the run's entries.
        Log::Error("statistics: " + file.string() + " is not usable; keeping statistics in memory");
        sqlite3_close(db);
        m_db = old;
        return false;
    }
    m_checkpointer.reset();
    if (old) sqlite3_close(old);
    // A row is written into the log and synced on the checkpointer's thread: recording a level's start
    // never waits for the disk. A file that stays out of WAL mode syncs each row itself.
    std::string journal;
    // SQLite answers with the mode in force, without an error, when it cannot switch to WAL, hence
    // the comparison.
    if (QueryText(m_db, "PRAGMA journal_mode=WAL", journal) == SQLITE_OK && journal == "wal")
        m_checkpointer = WalCheckpointer::Attach(m_db, file, "statistics");
    return true;
}

void Statistics::Add(std::string_view kind, std::string_view name) {
    if (!m_db) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT INTO events (kind, name, at) VALUES (?1, ?2, ?3)", -1, &st, nullptr) != SQLITE_OK) {
        Log::Error("statistics: cannot record " + std::string(kind) + ": " + sqlite3_errmsg(m_db));
        return;
    }
    const std::string now = Now();
    // A string_view need not end in a zero byte, so the length is passed. SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(st, 1, kind.data(), static_cast<int>(kind.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, now.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE)
        Log::Error("statistics: cannot record " + std::string(kind) + ": " + sqlite3_errmsg(m_db));
    sqlite3_finalize(st);
    SaveSyncAfterWrite();
}

std::string Statistics::Now() const { return Utc(m_now ? m_now() : std::chrono::system_clock::now()); }

std::optional<std::chrono::system_clock::time_point> Statistics::ParseTime(const std::string& utc) {
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char z = 0;
    // The widths in the format are upper limits, so a one-digit month would still scan; the length
    // test rules that out. The seventh item is the closing letter.
    if (utc.size() != 20 || std::sscanf(utc.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &sec, &z) != 7 ||
        z != 'Z')
        return std::nullopt;
    // ok() refuses month 13 or day 31 in a month of 30 days.
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{mo}, std::chrono::day{d}};
    if (!date.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(sec);
}

bool Statistics::Clear() {
    if (!m_db) return false;
    if (sqlite3_exec(m_db, "DELETE FROM events", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("statistics: cannot clear the history");
        return false;
    }
    return true;
}

// Without a checkpointer there is no log to wait for, which counts as success.
bool Statistics::Flush() { return !m_checkpointer || m_checkpointer->Flush(); }

std::vector<Statistics::Entry> Statistics::Entries() const {
    std::vector<Entry> out;
    if (!m_db) return out;
    sqlite3_stmt* st = nullptr;
    // A failed query gives an empty list, which the caller cannot tell from an empty table.
    if (sqlite3_prepare_v2(m_db, "SELECT kind, name, at FROM events ORDER BY id", -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int i) {
            // The pointer is valid only until the next step, so the text is copied at once.
            const unsigned char* t = sqlite3_column_text(st, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        out.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace eng

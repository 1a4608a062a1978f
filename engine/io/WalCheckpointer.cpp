#include "engine/io/WalCheckpointer.h"

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/PlatformThreads.h"
#include "engine/io/SqliteQuery.h"

namespace eng {
namespace {
// How long the thread's connection waits for the writer's lock (its log start only).
constexpr int kBusyTimeoutMs = 2000;
} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::Attach(sqlite3* db, const std::filesystem::path& file,
                                                         std::string_view owner) {
    if constexpr (!kPlatformThreads) return nullptr;
    sqlite3* own = nullptr;
    // No mutex of its own: once started, only the checkpointer's thread uses the connection.
    int rc = sqlite3_open_v2(file.string().c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // FULL on the thread's connection: its own write (the log's start) syncs as it commits, and its
    // checkpoints sync the log before copying it and the database after.
    if (rc == SQLITE_OK) rc = sqlite3_exec(own, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error(std::string(owner) + ": cannot open " + file.string() + " a second time to sync it in the background (" +
                   (own ? sqlite3_errmsg(own) : "out of memory") + "); every write waits for the disk");
        sqlite3_close(own);
        return nullptr;
    }
    sqlite3_busy_timeout(own, kBusyTimeoutMs);
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error(std::string(owner) + ": cannot leave the syncs to the background (" + sqlite3_errmsg(db) +
                   "); every write waits for the disk");
        sqlite3_close(own);
        return nullptr;
    }
    auto checkpointer = std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db, own, std::string(owner)));
    // Replaces the automatic checkpoints, which would run (and sync) on the writer's thread.
    sqlite3_wal_hook(db, &WalCheckpointer::OnCommit, checkpointer.get());
    return checkpointer;
}

WalCheckpointer::WalCheckpointer(sqlite3* writer, sqlite3* own, std::string owner)
    : m_writer(writer), m_own(own), m_owner(std::move(owner)) {
    m_thread = std::thread([this] { Work(); });
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(m_writer, nullptr, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    sqlite3_close(m_own);
    Report();
}

int WalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int pages) {
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    checkpointer->Report();
    {
        std::lock_guard lock(checkpointer->m_mutex);
        ++checkpointer->m_committed;
        checkpointer->m_pages = pages;
    }
    checkpointer->m_wake.notify_one();
    return SQLITE_OK;
}

bool WalCheckpointer::Flush() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_committed;
    m_done.wait(lock, [&] { return m_synced >= target && !m_starting; });
    const bool ok = !m_failed;
    lock.unlock();
    Report();
    return ok;
}

std::uint64_t WalCheckpointer::Checkpoints() const {
    std::lock_guard lock(m_mutex);
    return m_checkpoints;
}

void WalCheckpointer::Report() {
    std::string failure;
    {
        std::lock_guard lock(m_mutex);
        failure.swap(m_failure);
    }
    if (!failure.empty()) Log::Error(m_owner + ": cannot sync the written data to disk: " + failure);
}

void WalCheckpointer::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_starting || m_committed > m_synced; });
        if (m_stop && m_committed == m_synced) return;
        const bool starting = m_starting;
        // Commits of the next moment share this sync; a stop does not wait.
        if (!starting) m_wake.wait_for(lock, kDelay, [&] { return m_stop; });
        const std::uint64_t target = m_committed;
        const bool copy = starting || m_pages >= kCheckpointPages;
        lock.unlock();

        std::string error;
        bool whole = false;
        bool ok = true;
        if (copy) ok = Checkpoint(whole, error);
        // A checkpoint that copied nothing new synced nothing either.
        if (ok && !whole && target > 0) ok = Sync(error);
        if (ok && whole) StartLog();

        lock.lock();
        m_starting = false;
        m_synced = target;
        m_failed = !ok;
        if (!ok) m_failure = std::move(error);
        m_done.notify_all();
    }
}

bool WalCheckpointer::Sync(std::string& error) {
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(m_own, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && (!log || !log->pMethods)) {
        // The connection opens the log with its first read.
        std::string tables;
        rc = QueryText(m_own, "SELECT count(*) FROM sqlite_master", tables);
        if (rc == SQLITE_OK) rc = sqlite3_file_control(m_own, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    }
    if (rc == SQLITE_OK && (!log || !log->pMethods)) {
        error = "the log is not open";
        return false;
    }
    // Any handle of the file syncs what every handle wrote.
    if (rc == SQLITE_OK) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc == SQLITE_OK) return true;
    error = "the log: " + std::string(sqlite3_errstr(rc));
    return false;
}

bool WalCheckpointer::Checkpoint(bool& whole, std::string& error) {
    int logPages = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    std::lock_guard lock(m_mutex);
    ++m_checkpoints;
    whole = rc == SQLITE_OK && logPages >= 0 && copied == logPages;
    if (rc == SQLITE_OK) return true;
    error = "checkpoint: " + std::string(sqlite3_errmsg(m_own));
    return false;
}

void WalCheckpointer::StartLog() {
    std::string version;
    if (QueryText(m_own, "PRAGMA user_version", version) != SQLITE_OK || version.empty()) return;
    const std::string same = "PRAGMA user_version = " + version;
    sqlite3_exec(m_own, same.c_str(), nullptr, nullptr, nullptr);
}

} // namespace eng

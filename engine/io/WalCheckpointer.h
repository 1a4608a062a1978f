#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;

namespace eng {

/// Takes a WAL-mode SQLite file's disk syncs off the thread that writes it: a sync is a few milliseconds
/// and, on a busy disk, a hundred or more, a whole frame.
///
/// Attach sets the writer's connection to synchronous=NORMAL and takes over its checkpoints: a commit is
/// written into the log and returns at once. From then on the operating system holds it, so a killed or
/// crashed game loses nothing. The checkpointer's thread, with a connection of its own, syncs the log
/// kDelay after a commit (commits meanwhile share the sync), so a power cut or a crash of the whole
/// system can lose the commits of that moment; the file stays consistent either way.
///
/// The log is copied into the database (a checkpoint, with its syncs) on the same thread once it holds
/// kCheckpointPages, and when the checkpointer starts. A log copied in full starts over, and the first
/// write into a log that starts over syncs its header: the checkpointer makes that write itself (it
/// sets the database's user version to the value it has), so that the writer meets no sync at all. A
/// write of the writer's in that moment waits for it: the writer's connection needs a busy timeout.
///
/// Owned by the store whose connection it serves, which destroys it before closing that connection.
/// Attach, Flush and the destructor run on the writer's thread, and commits are noticed there (a hook
/// on its connection).
///
///     m_checkpointer = WalCheckpointer::Attach(m_db, file, "key-value store"); // may be null
class WalCheckpointer {
public:
    /// How long after a commit the log is synced; commits meanwhile share the sync.
    static constexpr std::chrono::milliseconds kDelay{100};
    /// The log's length, in pages, from which it is copied into the database (SQLite's own default).
    static constexpr int kCheckpointPages = 1000;

    /// Starts a checkpointer on `file`, which `db` (the writer's connection, in WAL mode) has open, and
    /// sets `db` up for it. Nothing (logged under `owner`, `db` left as it was, syncing every commit)
    /// when the platform has no threads or the file cannot be opened a second time.
    static std::unique_ptr<WalCheckpointer> Attach(sqlite3* db, const std::filesystem::path& file, std::string_view owner);

    /// Syncs what was committed, stops the thread and closes its connection; the writer's connection
    /// keeps synchronous=NORMAL without checkpoints (closing it checkpoints the log).
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Waits until every commit made before the call is synced and the log started after Attach is
    /// ready; false when a sync or a checkpoint failed (logged).
    bool Flush();
    /// Checkpoints run so far (tests).
    std::uint64_t Checkpoints() const;

private:
    WalCheckpointer(sqlite3* writer, sqlite3* own, std::string owner);
    static int OnCommit(void* self, sqlite3* db, const char* name, int pages);
    void Work();
    /// Steps of a round on the thread, the mutex not held; false and `error` when one failed.
    bool Sync(std::string& error);
    bool Checkpoint(bool& whole, std::string& error);
    /// The first write into a log that starts over syncs its header: made here, not by the writer.
    /// Should it fail (the writer held its lock throughout), the writer makes it; nothing is lost.
    void StartLog();
    void Report();

    sqlite3* m_writer;
    sqlite3* m_own; ///< the thread's connection, used only by it once started
    std::string m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::uint64_t m_committed = 0; ///< commits noticed
    std::uint64_t m_synced = 0;    ///< commits covered by a finished round
    int m_pages = 0;               ///< the log's length after the last commit
    bool m_starting = true;        ///< the first round (checkpoint and log start) is still to come
    std::uint64_t m_checkpoints = 0;
    std::string m_failure; ///< an error of the thread, until reported on the writer's thread
    bool m_failed = false; ///< the last round failed
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace eng

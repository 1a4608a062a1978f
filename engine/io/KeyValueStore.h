#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class WalCheckpointer;

/// The persistent key-value store (the player's progress and settings) on SQLite.
///
/// Every value is stored with its type: int, float or string. Each Set is its own transaction in WAL
/// mode: when the call returns it is in the file's log, so it survives a crash or a kill of the game. The
/// disk syncs run on a thread of their own (`WalCheckpointer`), a tenth of a second later, so a write
/// never waits for the disk; only a power cut in that moment can lose it (the file stays whole). Without
/// threads (the browser build) every write syncs before it returns. Before Open (or after Close) the
/// store lives in memory only.
///
/// Reading a key as another type: GetFloat of an int key gives the int converted to float; every other
/// mismatch (GetInt of a float or string, GetFloat of a string, GetString of a number) gives the
/// default. A missing key gives the default.
///
/// A store file that cannot be used (not a database, truncated, corrupt, another schema) is renamed to
/// "FILE.damaged-YYYYMMDDTHHMMSSZ" (UTC), an error is logged and a fresh store is started in its place.
/// Keys and values are passed to SQLite as bound parameters only. Main thread only.
///
/// Test hook: LH_TEST_KILL_AT_WRITE=N in the environment lists every committed write to a store file on
/// stderr and kills the process (SIGKILL) right after the N-th (see the kill test).
class KeyValueStore {
public:
    /// An empty store in memory.
    KeyValueStore();
    /// Syncs what is not yet on disk and closes the file.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The process-wide store (the runner opens it in the data folder).
    static KeyValueStore& Main();

    /// Opens (or creates, with its folders) the store file and uses it from now on; what was kept in
    /// memory or in a previously opened file is no longer visible. False (logged, the store stays in
    /// memory) when the file cannot be opened or created even after setting a damaged one aside.
    bool Open(const std::filesystem::path& file);
    /// Closes the file; the store is empty and in memory again.
    void Close();
    /// True while a file is open.
    bool IsOpen() const { return !m_file.empty(); }
    /// The open file, or empty while in memory.
    const std::filesystem::path& File() const { return m_file; }

    /// Stores an int under the key (replacing any value of any type). False (logged) if the write failed.
    bool SetInt(std::string_view key, int value);
    /// Stores a float under the key. False (logged) if the write failed.
    bool SetFloat(std::string_view key, float value);
    /// Stores a string (any bytes; UTF-8 expected) under the key. False (logged) if the write failed.
    bool SetString(std::string_view key, std::string_view value);

    /// The int stored under the key, or `fallback` if missing or not an int.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// The float (or int, converted) stored under the key, or `fallback` if missing or a string.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// The string stored under the key, or `fallback` if missing or a number.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;

    /// Waits until every write so far is on disk; false when a sync failed (logged). Writes get there by
    /// themselves within a moment; this is for a caller that must know.
    bool Flush();

    /// True when the key has a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes the key (nothing happens if it is missing).
    bool DeleteKey(std::string_view key);
    /// Removes every key.
    bool DeleteAll();

    /// Every pair as one JSON object: ints as integers, floats as numbers, strings as strings.
    nlohmann::json Snapshot() const;

private:
    enum class Type { Int = 0, Float = 1, String = 2 };
    struct Value;

    bool OpenDatabase(const std::string& name, bool isFile, std::string& error, bool& damaged);
    void CloseDatabase();
    void OpenMemory();
    bool Set(std::string_view key, Type type, double number, std::string_view text);
    bool Run(sqlite3_stmt* stmt, std::string_view what) const;
    Value Read(std::string_view key) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    sqlite3_stmt* m_all = nullptr;
    std::filesystem::path m_file;
    std::unique_ptr<WalCheckpointer> m_checkpointer; ///< the file's syncs; none in memory
};

} // namespace eng

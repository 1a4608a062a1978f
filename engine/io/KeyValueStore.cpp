#include "engine/io/KeyValueStore.h"

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/io/SaveSync.h"
#include "engine/io/SqliteQuery.h"
#include "engine/io/WalCheckpointer.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Stored in PRAGMA user_version; a file with tables and another version is not ours.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

// One transaction: a kill during the first start leaves either no table or a finished, versioned one.
constexpr const char* kCreateSchema = "BEGIN IMMEDIATE;"
                                      "CREATE TABLE prefs("
                                      "key TEXT PRIMARY KEY NOT NULL, "
                                      "type INTEGER NOT NULL CHECK(type IN (0, 1, 2)), "
                                      "value) WITHOUT ROWID;"
                                      "PRAGMA user_version = 1;"
                                      "COMMIT;";

std::string Message(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

// Only a file SQLite calls damaged or not a database (or a database that is not a store of ours) is set
// aside. Everything else (read-only, no permission, cannot open, busy, full, an I/O error) says nothing
// about what the file holds, so it is left alone.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return true;
    default: return false;
    }
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames a damaged store (and its write-ahead log, which belongs to it) out of the way, keeping it for
// inspection. Gives the new name, or empty on failure with the reason in `error`.
fs::path SetAside(const fs::path& file, std::string& error) {
    std::string base = file.string() + ".damaged-" + UtcStamp();
    fs::path aside = base;
    for (int n = 2; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    fs::path wal = file.string() + "-wal";
    if (Exists(wal)) fs::rename(wal, aside.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return aside;
}

// The shortest decimal that reads back as the same float, as a double: 0.1f shows as 0.1 in the
// snapshot, not 0.10000000149011612.
double FloatForJson(float value) { return std::strtod(ShortestText(value).c_str(), nullptr); }

// Test hook for the kill test: with LH_TEST_KILL_AT_WRITE=N in the environment, every committed write to
// a store file (the schema of a new file, a set, a delete) is listed on stderr as "store write I: WHAT
// KEY", and the process kills itself with SIGKILL right after the N-th one. Without the variable (every
// normal run) it does nothing.
void AfterFileWrite(const char* what, std::string_view key) {
    SaveSyncAfterWrite();
    static const long killAt = [] {
        const char* v = std::getenv("LH_TEST_KILL_AT_WRITE");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    if (killAt <= 0) return;
    static long writes = 0;
    ++writes;
    std::fprintf(stderr, "store write %ld: %s %.*s\n", writes, what, static_cast<int>(key.size()), key.data());
    std::fflush(stderr);
    if (writes == killAt) std::raise(SIGKILL);
}

} // namespace

struct KeyValueStore::Value {
    bool found = false;
    Type type = Type::Int;
    bool isInteger = false; // the stored value's storage class
    bool isReal = false;
    bool isText = false;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

KeyValueStore::KeyValueStore() { OpenMemory(); }

KeyValueStore::~KeyValueStore() { CloseDatabase(); }

KeyValueStore& KeyValueStore::Main() {
    static KeyValueStore store;
    return store;
}

void KeyValueStore::CloseDatabase() {
    // The checkpointer's last sync first; closing the last connection then checkpoints what is left.
    m_checkpointer.reset();
    for (sqlite3_stmt** stmt : {&m_set, &m_get, &m_delete, &m_deleteAll, &m_all}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_file.clear();
}

void KeyValueStore::OpenMemory() {
    CloseDatabase();
    std::string error;
    bool damaged = false;
    if (!OpenDatabase(":memory:", false, error, damaged))
        Log::Error("key-value store: cannot create the in-memory store: " + error);
}

void KeyValueStore::Close() { OpenMemory(); }

bool KeyValueStore::OpenDatabase(const std::string& name, bool isFile, std::string& error, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    auto fail = [&](int rc, std::string text) {
        error = std::move(text);
        damaged = isFile && IsDamage(rc) && Exists(name);
        for (sqlite3_stmt** stmt : {&m_set, &m_get, &m_delete, &m_deleteAll, &m_all}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(db);
        return false;
    };

    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (isFile && sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    struct Statement {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Statement statements[] = {
        {&m_set, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&m_get, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&m_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&m_deleteAll, "DELETE FROM prefs"},
        {&m_all, "SELECT key, type, value FROM prefs ORDER BY key"},
    };
    auto prepareAll = [&]() {
        for (const auto& s : statements) {
            int prc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            // A table of another shape fails here: treat it like any other foreign file.
            if (prc != SQLITE_OK) return fail(SQLITE_NOTADB, "unexpected schema: " + Message(db, prc));
        }
        return true;
    };

    // Checks first, without writing: a file that is not ours is set aside exactly as it was found.
    std::string text;
    rc = QueryText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
    if (text != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + text);
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master", text);
    if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
    bool fresh = text == "0";
    bool unversioned = false;
    if (!fresh) {
        rc = QueryText(db, "PRAGMA user_version", text);
        if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
        // Version 0 with our table: a first start of an earlier build was stopped between making the
        // table and marking it (two commits then). Such a store is ours; it is marked below.
        unversioned = text == "0";
        if (text != std::to_string(kSchemaVersion) && !unversioned) return fail(SQLITE_NOTADB, "not a key-value store file");
        if (!prepareAll()) return false;
    }

    if (isFile) {
        rc = QueryText(db, "PRAGMA journal_mode=WAL", text);
        if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
        if (text != "wal") return fail(SQLITE_BUSY, "cannot switch to WAL mode (" + text + ")");
    }
    // FULL: in WAL mode every commit syncs the log (the schema below included). A file's connection is
    // then handed to a checkpointer, which does the syncs on its own thread.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
    if (fresh) {
        rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
        if (isFile) AfterFileWrite("schema", {});
        if (!prepareAll()) return false;
    }
    if (unversioned) {
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Message(db, rc));
        if (isFile) AfterFileWrite("mark", {});
        Log::Info("key-value store: " + name + " was left unmarked by an interrupted first start; kept and marked");
    }

    if (isFile) m_checkpointer = WalCheckpointer::Attach(db, name, "key-value store");
    m_db = db;
    return true;
}

bool KeyValueStore::Open(const fs::path& file) {
    CloseDatabase();
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("key-value store: cannot create the folder of " + file.string() + ": " + ec.message());
        OpenMemory();
        return false;
    }

    std::string error;
    bool damaged = false;
    if (OpenDatabase(file.string(), true, error, damaged)) {
        m_file = file;
        return true;
    }
    if (!damaged) {
        Log::Error("key-value store: cannot open " + file.string() + ": " + error +
                   "; playing on without saving, the file is left as it is");
        OpenMemory();
        return false;
    }

    std::string asideError;
    fs::path aside = SetAside(file, asideError);
    if (aside.empty()) {
        Log::Error("key-value store: " + file.string() + " is damaged (" + error + ") and cannot be set aside: " + asideError);
        OpenMemory();
        return false;
    }
    Log::Error("key-value store: " + file.string() + " is damaged (" + error + "); set aside as " + aside.string() +
               ", starting a fresh store");
    if (OpenDatabase(file.string(), true, error, damaged)) {
        m_file = file;
        return true;
    }
    Log::Error("key-value store: cannot create a fresh store at " + file.string() + ": " + error);
    OpenMemory();
    return false;
}

bool KeyValueStore::Run(sqlite3_stmt* stmt, std::string_view what) const {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) rc = SQLITE_DONE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Log::Error("key-value store: cannot " + std::string(what) + ": " + Message(m_db, rc));
    return false;
}

bool KeyValueStore::Set(std::string_view key, Type type, double number, std::string_view text) {
    if (!m_db) {
        Log::Error("key-value store: no store to write " + std::string(key) + " to");
        return false;
    }
    sqlite3_bind_text64(m_set, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int(m_set, 2, static_cast<int>(type));
    switch (type) {
    case Type::Int: sqlite3_bind_int64(m_set, 3, static_cast<sqlite3_int64>(number)); break;
    case Type::Float: sqlite3_bind_double(m_set, 3, number); break;
    case Type::String: sqlite3_bind_text64(m_set, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8); break;
    }
    if (!Run(m_set, "store " + std::string(key))) return false;
    if (!m_file.empty()) AfterFileWrite("set", key);
    return true;
}

bool KeyValueStore::SetInt(std::string_view key, int value) { return Set(key, Type::Int, value, {}); }

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    // SQLite keeps NaN as NULL and JSON has no infinities: refuse rather than read back something else.
    if (!std::isfinite(value)) {
        Log::Error("key-value store: refusing to store a non-finite float under " + std::string(key));
        return false;
    }
    return Set(key, Type::Float, value, {});
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) { return Set(key, Type::String, 0, value); }

KeyValueStore::Value KeyValueStore::Read(std::string_view key) const {
    Value v;
    if (!m_db) return v;
    sqlite3_bind_text64(m_get, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    int rc = sqlite3_step(m_get);
    if (rc == SQLITE_ROW) {
        v.found = true;
        v.type = static_cast<Type>(sqlite3_column_int(m_get, 0));
        switch (sqlite3_column_type(m_get, 1)) {
        case SQLITE_INTEGER:
            v.isInteger = true;
            v.integer = sqlite3_column_int64(m_get, 1);
            break;
        case SQLITE_FLOAT:
            v.isReal = true;
            v.real = sqlite3_column_double(m_get, 1);
            break;
        case SQLITE_TEXT: {
            v.isText = true;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 1));
            v.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(m_get, 1)));
            break;
        }
        default: break;
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("key-value store: cannot read " + std::string(key) + ": " + Message(m_db, rc));
    }
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    return v;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    Value v = Read(key);
    if (!v.found || v.type != Type::Int || !v.isInteger) return fallback;
    if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v.integer);
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    Value v = Read(key);
    if (!v.found) return fallback;
    if (v.type == Type::Int && v.isInteger) return static_cast<float>(v.integer);
    if (v.type == Type::Float && v.isReal) return static_cast<float>(v.real);
    // SQLite may keep a whole REAL as an integer on disk; it reads back as INTEGER only if it was bound so.
    if (v.type == Type::Float && v.isInteger) return static_cast<float>(v.integer);
    return fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    Value v = Read(key);
    if (!v.found || v.type != Type::String || !v.isText) return std::string(fallback);
    return v.text;
}

bool KeyValueStore::Flush() { return !m_checkpointer || m_checkpointer->Flush(); }

bool KeyValueStore::HasKey(std::string_view key) const { return Read(key).found; }

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!m_db) return false;
    sqlite3_bind_text64(m_delete, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (!Run(m_delete, "delete " + std::string(key))) return false;
    if (!m_file.empty()) AfterFileWrite("delete", key);
    return true;
}

bool KeyValueStore::DeleteAll() {
    if (!m_db) return false;
    if (!Run(m_deleteAll, "delete every key")) return false;
    if (!m_file.empty()) AfterFileWrite("delete-all", {});
    return true;
}

nlohmann::json KeyValueStore::Snapshot() const {
    nlohmann::json out = nlohmann::json::object();
    if (!m_db) return out;
    int rc;
    while ((rc = sqlite3_step(m_all)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(m_all, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(m_all, 0)));
        auto type = static_cast<Type>(sqlite3_column_int(m_all, 1));
        int storage = sqlite3_column_type(m_all, 2);
        if (type == Type::Int && storage == SQLITE_INTEGER) {
            out[key] = sqlite3_column_int64(m_all, 2);
        } else if (type == Type::Float && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            out[key] = FloatForJson(static_cast<float>(sqlite3_column_double(m_all, 2)));
        } else if (type == Type::String && storage == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_all, 2));
            out[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(m_all, 2)));
        }
    }
    if (rc != SQLITE_DONE) Log::Error("key-value store: cannot list the keys: " + Message(m_db, rc));
    sqlite3_reset(m_all);
    return out;
}

} // namespace eng

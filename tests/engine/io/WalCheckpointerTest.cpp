#include "engine/io/WalCheckpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "SyncCountingVfs.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Statistics.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::SyncCountingVfs;
using test::TempFolder;

// A WAL-mode file with one table, open on this thread as a store opens its own.
struct Writer {
    explicit Writer(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("CREATE TABLE t (v BLOB)");
    }
    ~Writer() { sqlite3_close(db); }
    void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // One row of about a page: one more page in the log.
    void AddPage() { Exec("INSERT INTO t VALUES (randomblob(3000))"); }
    sqlite3* db = nullptr;
};

int QueryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

// The rows the database file holds by itself, without its log: what checkpoints have copied there.
int RowsInTheFileAlone(const fs::path& file, const fs::path& copy) {
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(copy.string().c_str(), &db), SQLITE_OK);
    int rows = QueryInt(db, "SELECT count(*) FROM t");
    sqlite3_close(db);
    return rows;
}

// A writer with its checkpointer started, its first round done (the log copied and begun anew), and
// the syncs counted from then on.
class WalCheckpointerTest : public testing::Test {
protected:
    void SetUp() override {
        checkpointer = WalCheckpointer::Attach(writer.db, file, "test");
        ASSERT_TRUE(checkpointer);
        ASSERT_TRUE(checkpointer->Flush());
        vfs.Reset();
    }
    TempFolder temp;
    const fs::path file = temp / "a.db";
    SyncCountingVfs vfs;
    Writer writer{file};
    std::unique_ptr<WalCheckpointer> checkpointer;
};

TEST_F(WalCheckpointerTest, CommitsAreSyncedOnItsThreadNotTheWriters) {
    EXPECT_EQ(QueryInt(writer.db, "PRAGMA synchronous"), 1); // NORMAL: a commit does not sync
    for (int i = 0; i < 5; ++i) writer.AddPage();
    EXPECT_EQ(vfs.SyncsHere(), 0);
    ASSERT_TRUE(checkpointer->Flush());
    EXPECT_GT(vfs.SyncsElsewhere(), 0);
    EXPECT_EQ(vfs.SyncsHere(), 0);
    EXPECT_EQ(QueryInt(writer.db, "SELECT count(*) FROM t"), 5);
    EXPECT_TRUE(Log::Errors().empty());
}

// A log that started over syncs its header at its first write; the checkpointer makes that write, so
// the writer's next commit after a checkpoint still does not sync.
TEST_F(WalCheckpointerTest, ALongLogIsCopiedAndStartedOverWithoutTheWriterSyncing) {
    const std::uint64_t atStart = checkpointer->Checkpoints();
    EXPECT_EQ(RowsInTheFileAlone(file, temp / "copy.db"), 0);

    const int rows = WalCheckpointer::kCheckpointPages + 10;
    for (int i = 0; i < rows; ++i) writer.AddPage();
    ASSERT_TRUE(checkpointer->Flush());
    EXPECT_GT(checkpointer->Checkpoints(), atStart);
    EXPECT_EQ(RowsInTheFileAlone(file, temp / "copy.db"), rows);

    writer.AddPage();
    writer.AddPage();
    ASSERT_TRUE(checkpointer->Flush());
    EXPECT_EQ(vfs.SyncsHere(), 0);
    EXPECT_EQ(QueryInt(writer.db, "SELECT count(*) FROM t"), rows + 2);
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(WalCheckpointerTest, StoppingRightAfterACommitStillSyncsIt) {
    writer.AddPage();
    checkpointer.reset(); // without waiting for the delay
    EXPECT_EQ(vfs.SyncsHere(), 0);
    EXPECT_GT(vfs.SyncsElsewhere(), 0);
}

TEST(WalCheckpointer, AFileThatCannotBeOpenedAgainLeavesTheWriterSyncingItself) {
    TempFolder temp;
    const fs::path file = temp / "a.db";
    Writer writer(file);
    auto checkpointer = WalCheckpointer::Attach(writer.db, temp / "missing" / "a.db", "test");
    EXPECT_FALSE(checkpointer);
    EXPECT_EQ(QueryInt(writer.db, "PRAGMA synchronous"), 2); // FULL, as it was
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find("every write waits for the disk"), std::string::npos);
    Log::Clear();
}

// Each store, opened on its file with its checkpointer's first round done: `before` runs, then a few
// writes, a Flush and a read of them back, then `after` (the store still open).
using Hook = std::function<void()>;
struct StoreCase {
    const char* name;
    const char* file;
    std::function<void(const fs::path& file, const Hook& before, const Hook& after)> run;
};
const StoreCase kStores[] = {
    {"key-value store", "prefs.db",
     [](const fs::path& file, const Hook& before, const Hook& after) {
         KeyValueStore store;
         ASSERT_TRUE(store.Open(file));
         ASSERT_TRUE(store.Flush());
         before();
         EXPECT_TRUE(store.SetInt("PlayTime_2026-12-26", 120));
         EXPECT_TRUE(store.SetString("name", "小红"));
         EXPECT_TRUE(store.DeleteKey("name"));
         ASSERT_TRUE(store.Flush());
         EXPECT_EQ(store.GetInt("PlayTime_2026-12-26"), 120);
         EXPECT_FALSE(store.HasKey("name"));
         after();
     }},
    {"statistics", "stats.db",
     [](const fs::path& file, const Hook& before, const Hook& after) {
         Statistics stats;
         ASSERT_TRUE(stats.Open(file));
         ASSERT_TRUE(stats.Flush());
         before();
         stats.LevelStart("清洁客厅");
         stats.PageBegin("清洁客厅");
         ASSERT_TRUE(stats.Flush());
         EXPECT_EQ(stats.Entries().size(), 2u);
         after();
     }},
};

// Both stores hand their files' syncs to a checkpointer: their writes return without one, and what
// they wrote is synced on its thread.
TEST(WalCheckpointer, TheStoresWritesLeaveTheSyncsToItsThread) {
    for (const StoreCase& c : kStores) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        SyncCountingVfs vfs;
        c.run(temp / c.file, [&] { vfs.Reset(); },
              [&] {
                  EXPECT_EQ(vfs.SyncsHere(), 0);
                  EXPECT_GT(vfs.SyncsElsewhere(), 0);
              });
        EXPECT_TRUE(Log::Errors().empty());
    }
}

// The checkpointer writes into the file too (when it starts a log over), so a store's write may meet
// another connection's: it waits for it instead of failing.
TEST(WalCheckpointer, AStoresWriteWaitsForAnotherConnectionsWrite) {
    for (const StoreCase& c : kStores) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        std::thread other;
        const Hook lockForAMoment = [&] {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((temp / c.file).string().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            other = std::thread([db] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            });
        };
        c.run(temp / c.file, lockForAMoment, [] {});
        if (other.joinable()) other.join();
        EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
        Log::Clear();
    }
}

} // namespace
} // namespace eng

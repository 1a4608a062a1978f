/*
 * Checks a typed key-value store kept in an SQLite file: values and their types survive reopening,
 * and the store also works in memory when no file is open. Much of the file is about what Open
 * does with a file it finds. Damaged or foreign content is renamed aside and a fresh store begins,
 * while a file that cannot be opened or written stays where it is. The tests build such files with
 * raw SQLite calls, truncation or permissions, then check the store, the log and the folder
 * together.
 */
#include "engine/io/KeyValueStore.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <limits>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;

// Lists the renamed copies of a store, which are named after the file plus ".damaged-" and a
// suffix. A write-ahead log moved along with its store is left out, so one damaged store counts as
// one entry.
std::vector<fs::path> SetAsideFiles(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(file.filename().string() + ".damaged-") && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    return found;
}

// The inner scope destroys the first store, so the second one has to get its values from the file.
// Open also creates the missing folders a/b.
TEST(KeyValueStore, KeepsEachTypeAcrossReopen) {
    TempFolder temp;
    fs::path file = temp / "a/b/prefs.db";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(store.SetInt("level", -42));
        EXPECT_TRUE(store.SetFloat("volume", 0.75f));
        EXPECT_TRUE(store.SetString("名字", "小明"));
        // Keys and values are data, never SQL.
        EXPECT_TRUE(store.SetString("'); DROP TABLE prefs; --", "x'y\"z"));
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("level"), -42);
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_EQ(store.GetString("名字"), "小明");
    EXPECT_EQ(store.GetString("'); DROP TABLE prefs; --"), "x'y\"z");
    // A missing key gives the caller's default.
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_EQ(store.GetString("missing", "none"), "none");
}

TEST(KeyValueStore, ReadingAsAnotherType) {
    // GetFloat converts an int; every other mismatch gives the default.
    struct Case {
        const char* name;
        // Set and check are separate so that the check can run twice, before and after the file is
        // reopened.
        std::function<void(KeyValueStore&)> set;
        std::function<bool(const KeyValueStore&)> check;
    };
    // The defaults differ from the stored values, so seeing -1 or "d" means the getter refused the
    // type. The whole floats show that the type is stored and not guessed from the value: 2.0 must
    // not turn into an int.
    const Case cases[] = {
        {"int as float", [](auto& s) { s.SetInt("k", 3); }, [](const auto& s) { return s.GetFloat("k", -1) == 3.0f; }},
        {"float as int", [](auto& s) { s.SetFloat("k", 2.5f); }, [](const auto& s) { return s.GetInt("k", -1) == -1; }},
        {"whole float as int", [](auto& s) { s.SetFloat("k", 2.0f); }, [](const auto& s) { return s.GetInt("k", -1) == -1; }},
        {"string as int", [](auto& s) { s.SetString("k", "7"); }, [](const auto& s) { return s.GetInt("k", -1) == -1; }},
        {"string as float", [](auto& s) { s.SetString("k", "7"); }, [](const auto& s) { return s.GetFloat("k", -1) == -1; }},
        {"int as string", [](auto& s) { s.SetInt("k", 7); }, [](const auto& s) { return s.GetString("k", "d") == "d"; }},
        {"float as string", [](auto& s) { s.SetFloat("k", 7); }, [](const auto& s) { return s.GetString("k", "d") == "d"; }},
        {"int replaced by string",
         [](auto& s) {
             // The second call replaces both value and type, so reading an int afterwards gives
             // the default and not the earlier 7.
             s.SetInt("k", 7);
             s.SetString("k", "s");
         },
         [](const auto& s) { return s.GetInt("k", -1) == -1 && s.GetString("k") == "s"; }},
        {"whole float stays float", [](auto& s) { s.SetFloat("k", 2.0f); },
         [](const auto& s) { return s.GetFloat("k") == 2.0f; }},
    };
    TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore store;
        ASSERT_TRUE(store.Open(temp / (std::string(c.name) + ".db")));
        c.set(store);
        EXPECT_TRUE(c.check(store));
        // The same after reading back from the file.
        store.Open(temp / (std::string(c.name) + ".db"));
        // Open was called on a store that was already open, without a Close in between, and must
        // still show the saved value.
        EXPECT_TRUE(c.check(store));
    }
}

TEST(KeyValueStore, DeletesKeysAndEverything) {
    KeyValueStore store; // in memory: works before Open
    EXPECT_FALSE(store.IsOpen());
    store.SetInt("a", 1);
    store.SetString("b", "2");
    store.SetFloat("c", 3);
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.DeleteKey("a"));
    EXPECT_TRUE(store.DeleteKey("a")); // deleting a missing key is fine
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 5), 5);
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    // An empty store gives an empty object, not null.
    EXPECT_EQ(store.Snapshot(), nlohmann::json::object());
}

TEST(KeyValueStore, SnapshotKeepsTypes) {
    KeyValueStore store;
    store.SetInt("coins", 12);
    store.SetFloat("speed", 0.1f);
    store.SetFloat("whole", 4.0f);
    store.SetString("lang", "zh");
    nlohmann::json snapshot = store.Snapshot();
    // The float 0.1f must appear as 0.1. Plain widening to double would print 0.10000000149011612.
    // The 4.0 keeps its decimal point, so the dump still tells floats from ints.
    EXPECT_EQ(snapshot.dump(), R"({"coins":12,"lang":"zh","speed":0.1,"whole":4.0})");
    EXPECT_TRUE(snapshot["coins"].is_number_integer());
    EXPECT_TRUE(snapshot["whole"].is_number_float());
}

// A refused write leaves the earlier 1.5 in place and logs one error, so two refusals make two
// lines.
TEST(KeyValueStore, RefusesNonFiniteFloats) {
    KeyValueStore store;
    store.SetFloat("f", 1.5f);
    Log::Clear();
    EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(store.GetFloat("f"), 1.5f);
    EXPECT_EQ(Log::Errors().size(), 2u);
}

// Makes a valid SQLite file that the store did not create. An ASSERT in a helper leaves the helper
// and not the calling test, and it needs a void return type.
void WriteForeignDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void WriteStoreAndTruncate(const fs::path& file, std::uintmax_t size) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        // 300 values of 100 characters are at least 30,000 bytes, well above the largest cut of
        // 4096 x 3 + 100 = 12,388 bytes.
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
    }
    // The store is closed by now, so SQLite has moved any pages from a write-ahead log into the
    // main file. The size check makes sure that the resize shortens the file and does not pad it.
    ASSERT_GT(fs::file_size(file), size);
    fs::resize_file(file, size);
}

TEST(KeyValueStore, SetsADamagedFileAsideAndStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    // A cut at 60 bytes ends inside SQLite's 100-byte header, while the larger cut leaves a
    // readable header with pages missing. The last two are sound databases that are not this
    // store. "Wrong columns" even has the table name and a version mark, so Open has to look at
    // the columns as well.
    const Case cases[] = {
        {"text", [](const fs::path& f) { std::ofstream(f) << "level=3\nthis is not a database\n"; }},
        {"random bytes", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(8192, '\x5a'); }},
        {"truncated header", [](const fs::path& f) { WriteStoreAndTruncate(f, 60); }},
        {"truncated pages", [](const fs::path& f) { WriteStoreAndTruncate(f, 4096 * 3 + 100); }},
        {"foreign schema", [](const fs::path& f) { WriteForeignDatabase(f, "CREATE TABLE scores(name, points);"); }},
        {"wrong columns",
         [](const fs::path& f) { WriteForeignDatabase(f, "CREATE TABLE prefs(name, v); PRAGMA user_version = 1;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        fs::path file = temp / "prefs.db";
        c.damage(file);
        // Taken before Open, to show later that setting the file aside did not change a byte.
        std::string damagedBytes = ReadFile(file);
        Log::Clear();

        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(store.IsOpen());
        EXPECT_EQ(store.Snapshot(), nlohmann::json::object());
        EXPECT_TRUE(store.SetInt("fresh", 1));
        // Exactly one line per damaged file, however many checks it failed.
        ASSERT_EQ(Log::Errors().size(), 1u);
        EXPECT_NE(Log::Errors()[0].find("damaged"), std::string::npos);

        auto aside = SetAsideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of the failure message.
        EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the set-aside file differs from the damaged one";
        EXPECT_TRUE(aside[0].filename().string().ends_with("Z"));

        // The fresh store is a real file store.
        store.Close();
        // The second Open must accept the fresh file. If it were judged damaged again, there would
        // be two files set aside and the value would be gone.
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("fresh"), 1);
        EXPECT_EQ(SetAsideFiles(file).size(), 1u);
    }
}

// The table has the right columns, but the version mark is still SQLite's default of 0. That must
// not count as foreign, or a player's progress would be set aside.
TEST(KeyValueStore, AStoreLeftUnmarkedByAnInterruptedFirstStartIsKept) {
    TempFolder temp;
    fs::path file = temp / "prefs.db";
    // What an earlier build left when killed between making the table and marking its version.
    WriteForeignDatabase(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK(type IN (0, 1, 2)), "
                               "value) WITHOUT ROWID;");
    Log::Clear();
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(store.SetInt("level", 3));
    }
    EXPECT_TRUE(SetAsideFiles(file).empty()) << "nothing is set aside";
    EXPECT_TRUE(Log::Errors().empty());
    // Opens a second time to show that the first Open left the file in a state the store accepts.
    KeyValueStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("level"), 3);
    EXPECT_TRUE(SetAsideFiles(file).empty()) << "and it is marked as ours now";
}

TEST(KeyValueStore, AFileThatCannotBeOpenedIsLeftAloneAndTheRunGoesOnInMemory) {
    TempFolder temp;
    fs::path file = temp / "prefs.db";
    fs::create_directories(file / "inside"); // not a file SQLite can open, and not damage either
    Log::Clear();
    // Open returns false, yet the store stays usable in memory, so callers can keep setting and
    // reading values after a failed Open.
    KeyValueStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(store.SetInt("level", 3)) << "the run goes on in memory";
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_TRUE(fs::is_directory(file / "inside")) << "nothing is renamed";
    EXPECT_TRUE(SetAsideFiles(file).empty());
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find("left as it is"), std::string::npos) << Log::Errors()[0];
}

TEST(KeyValueStore, AReadOnlyStoreIsLeftAlone) {
    // Root can write despite the file mode, so Open would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    TempFolder temp;
    fs::path file = temp / "prefs.db";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        ASSERT_TRUE(store.SetInt("level", 3));
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Log::Clear();
    {
        KeyValueStore store;
        // The content is sound and just not writable, so Open must fail without renaming the file.
        EXPECT_FALSE(store.Open(file));
    }
    EXPECT_TRUE(SetAsideFiles(file).empty());
    // Write permission has to come back before the store can be opened normally again.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    KeyValueStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("level"), 3) << "the progress is still there";
}

// SQLite treats a zero-length file as an empty database, so Open must create its table there
// without logging an error.
TEST(KeyValueStore, EmptyFileIsAFreshStoreNotDamage) {
    TempFolder temp;
    fs::path file = temp.Write("prefs.db", "");
    Log::Clear();
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_TRUE(SetAsideFiles(file).empty());
    EXPECT_TRUE(Log::Errors().empty());
}

// A child process writes and kills itself, then the parent opens the same file. This covers the
// death of the process but not a power cut, since data already handed to the system outlives the
// process.
TEST(KeyValueStore, WriteSurvivesAKilledProcess) {
    TempFolder temp;
    fs::path file = temp / "prefs.db";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No destructor, no close, no checkpoint: the process dies right after the call returns.
        KeyValueStore store;
        // The child leaves with _exit, so it runs no destructors or test teardown copied from the
        // parent, such as the one that removes the temporary folder. The exit codes tell which
        // step failed.
        if (!store.Open(file)) ::_exit(2);
        store.SetString("name", "小红");
        if (!store.SetInt("level", 7)) ::_exit(3);
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    // Waits until the child is gone, so its connection and locks are gone too before the parent
    // opens the file.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An ordinary exit means that a step failed in the child, and the message shows its code.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("level"), 7);
    EXPECT_EQ(store.GetString("name"), "小红");
}

} // namespace
} // namespace eng

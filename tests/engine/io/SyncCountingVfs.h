/*
 * Wraps SQLite's default file system so that a test can count syncs by thread. SQLite opens files
 * through the wrapper, which lets the real file system open its own file object in memory just
 * behind the wrapper's. The file methods then forward to that real object, and Sync also raises
 * one of two counters. The callbacks reach the counters through a static pointer, so one instance
 * may exist at a time and its connections must be closed before it is destroyed.
 */
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace eng::test {

// SQLite's default file system with every sync counted: on the thread that installed it, and on any
// other. Installed as the default while it lives, so every connection opened meanwhile goes through it.
class SyncCountingVfs {
public:
    SyncCountingVfs() {
        s_self = this;
        m_real = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the real functions for deleting files, checking access,
        // time and the rest. The name, the file size and xOpen are what must differ.
        m_vfs = *m_real;
        m_vfs.zName = "lh-sync-counting";
        // SQLite allocates this many bytes for a file object, so it must hold the wrapper and the
        // real file system's own object behind it.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &Open;
        // The 1 makes this the default, so code that opens a database without naming a file system
        // uses it.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SyncCountingVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    // SQLite keeps the address of m_vfs while it is registered, so a copy would not be the
    // registered object.
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    int SyncsHere() const { return m_here.load(); }
    int SyncsElsewhere() const { return m_elsewhere.load(); }
    void Reset() { m_here = m_elsewhere = 0; }

private:
    struct File {
        // Must stay the first member: SQLite handles a pointer to this base, and the casts back to
        // File rely on both having the same address.
        sqlite3_file base;
        sqlite3_file* real; // placed right after this struct
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* wrapped = reinterpret_cast<File*>(file);
        // One File further on is the first byte after the wrapper, the space reserved through
        // szOsFile.
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        int rc = s_self->m_real->xOpen(s_self->m_real, name, wrapped->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open. Null is passed
        // on so that Close does not call through a real file that has no methods.
        wrapped->base.pMethods = wrapped->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    // Counts before forwarding, so a sync that fails is counted too.
    static int Sync(sqlite3_file* f, int flags) {
        (std::this_thread::get_id() == s_self->m_thread ? s_self->m_here : s_self->m_elsewhere)++;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    // The four shared-memory methods are what SQLite needs for write-ahead logging, so they are
    // forwarded as well.
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }

    // Version 2: no memory-mapped reads, so every page goes through Read.
    static constexpr sqlite3_io_methods kMethods = {
        2,         &Close,     &Read,        &Write,       &Truncate, &Sync,  &FileSize,
        &Lock,     &Unlock,    &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics,
        &ShmMap,   &ShmLock,   &ShmBarrier,  &ShmUnmap,    nullptr,   nullptr};

    // SQLite's file callbacks get no pointer to this object, so they find it here.
    static inline SyncCountingVfs* s_self = nullptr;
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    // Set at construction and not changed by Reset, so "here" means the thread that created the
    // object.
    std::thread::id m_thread = std::this_thread::get_id();
    // Atomic because connections on other threads may sync while the test reads the counts.
    std::atomic<int> m_here{0};
    std::atomic<int> m_elsewhere{0};
};

} // namespace eng::test

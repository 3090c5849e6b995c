#pragma once
// A power loss for SQLite files, in-process: a VFS over the default one that holds what is
// written in memory until the file is synced, as the disk's write cache and the system's page
// cache do, and lets every connection of the process read it meanwhile. cut() then loses every
// write not yet synced, and nothing written afterwards reaches the files, as when the machine
// loses power; power_on() lets writes through again (the next start of the server).
//
//   PowerCutVfs disk;          // before the server opens its file: the default VFS from now on
//   ... answered requests ...
//   disk.cut();                // the machine loses power
//   stop the server; disk.power_on(); start it again on the same file

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class PowerCutVfs {
public:
    PowerCutVfs() {
        self() = this;
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "power_cut";
        _vfs.szOsFile = int(sizeof(File));
        _vfs.xOpen = &PowerCutVfs::open;
        _vfs.xDelete = &PowerCutVfs::remove;
        _methods.iVersion = 2;
        _methods.xClose = &PowerCutVfs::close;
        _methods.xRead = &PowerCutVfs::read;
        _methods.xWrite = &PowerCutVfs::write;
        _methods.xTruncate = &PowerCutVfs::truncate;
        _methods.xSync = &PowerCutVfs::sync;
        _methods.xFileSize = &PowerCutVfs::file_size;
        _methods.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
        _methods.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
        _methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        _methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        _methods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        _methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        // The wal-index is shared memory, rebuilt from the log by the first connection after a restart.
        _methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        _methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        _methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        _methods.xShmUnmap = [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); };
        sqlite3_vfs_register(&_vfs, 1);
    }

    ~PowerCutVfs() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
        self() = nullptr;
    }

    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    void cut() {
        std::lock_guard<std::mutex> lock(_mutex);
        _powered = false;
        _cached.clear();
    }

    void power_on() {
        std::lock_guard<std::mutex> lock(_mutex);
        _powered = true;
    }

private:
    // Writes of one file not yet synced, in the order they came.
    struct Cached {
        std::vector<std::pair<std::int64_t, std::string>> writes;
    };

    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string key;  // of the file's writes in _cached
    };

    static PowerCutVfs*& self() {
        static PowerCutVfs* instance = nullptr;
        return instance;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static File& file(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
        PowerCutVfs& vfs = *self();
        File& pf = file(f);
        pf.base.pMethods = nullptr;
        pf.real = static_cast<sqlite3_file*>(sqlite3_malloc(vfs._real->szOsFile));
        if (!pf.real) return SQLITE_NOMEM;
        std::memset(pf.real, 0, std::size_t(vfs._real->szOsFile));
        int rc = vfs._real->xOpen(vfs._real, name, pf.real, flags, out_flags);
        if (rc != SQLITE_OK || !pf.real->pMethods) {
            sqlite3_free(pf.real);
            return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
        }
        new (&pf.key) std::string(name ? name : "temp:" + std::to_string(reinterpret_cast<std::uintptr_t>(f)));
        pf.base.pMethods = &vfs._methods;
        return SQLITE_OK;
    }

    static int remove(sqlite3_vfs*, const char* name, int sync_dir) {
        PowerCutVfs& vfs = *self();
        std::lock_guard<std::mutex> lock(vfs._mutex);
        if (!vfs._powered) return SQLITE_OK;
        vfs._cached.erase(name);
        return vfs._real->xDelete(vfs._real, name, sync_dir);
    }

    static int close(sqlite3_file* f) {
        File& pf = file(f);
        int rc = pf.real->pMethods->xClose(pf.real);
        sqlite3_free(pf.real);
        pf.key.~basic_string();
        return rc;
    }

    static int read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        PowerCutVfs& vfs = *self();
        File& pf = file(f);
        std::lock_guard<std::mutex> lock(vfs._mutex);
        int rc = pf.real->pMethods->xRead(pf.real, out, amount, offset);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
        auto found = vfs._cached.find(pf.key);
        if (found == vfs._cached.end()) return rc;
        // What is cached covers the file as read; a short read is short only past its end too.
        std::int64_t end = offset + amount;
        std::int64_t filled = rc == SQLITE_OK ? end : real_size(pf);
        for (const auto& [at, data] : found->second.writes) {
            std::int64_t from = std::max<std::int64_t>(at, offset);
            std::int64_t to = std::min<std::int64_t>(at + std::int64_t(data.size()), end);
            if (from >= to) continue;
            std::memcpy(static_cast<char*>(out) + (from - offset), data.data() + (from - at), std::size_t(to - from));
            filled = std::max(filled, to);
        }
        return filled >= end ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
    }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        PowerCutVfs& vfs = *self();
        std::lock_guard<std::mutex> lock(vfs._mutex);
        if (!vfs._powered) return SQLITE_OK;
        vfs._cached[file(f).key].writes.emplace_back(offset,
                                                     std::string(static_cast<const char*>(data), std::size_t(amount)));
        return SQLITE_OK;
    }

    // Cutting a file is taken as done at once: the log and the database are only ever cut
    // behind what was synced.
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        PowerCutVfs& vfs = *self();
        File& pf = file(f);
        std::lock_guard<std::mutex> lock(vfs._mutex);
        if (!vfs._powered) return SQLITE_OK;
        int rc = flush(pf);
        return rc == SQLITE_OK ? pf.real->pMethods->xTruncate(pf.real, size) : rc;
    }

    static int sync(sqlite3_file* f, int flags) {
        PowerCutVfs& vfs = *self();
        File& pf = file(f);
        std::lock_guard<std::mutex> lock(vfs._mutex);
        if (!vfs._powered) return SQLITE_OK;
        int rc = flush(pf);
        return rc == SQLITE_OK ? pf.real->pMethods->xSync(pf.real, flags) : rc;
    }

    static int file_size(sqlite3_file* f, sqlite3_int64* out) {
        PowerCutVfs& vfs = *self();
        File& pf = file(f);
        std::lock_guard<std::mutex> lock(vfs._mutex);
        std::int64_t size = real_size(pf);
        if (size < 0) return SQLITE_IOERR_FSTAT;
        auto found = vfs._cached.find(pf.key);
        if (found != vfs._cached.end()) {
            for (const auto& [at, data] : found->second.writes) size = std::max(size, at + std::int64_t(data.size()));
        }
        *out = size;
        return SQLITE_OK;
    }

    // Under the mutex: the cached writes of the file onto the real one.
    static int flush(File& pf) {
        PowerCutVfs& vfs = *self();
        auto found = vfs._cached.find(pf.key);
        if (found == vfs._cached.end()) return SQLITE_OK;
        for (const auto& [at, data] : found->second.writes) {
            int rc = pf.real->pMethods->xWrite(pf.real, data.data(), int(data.size()), at);
            if (rc != SQLITE_OK) return rc;
        }
        vfs._cached.erase(found);
        return SQLITE_OK;
    }

    static std::int64_t real_size(File& pf) {
        sqlite3_int64 size = 0;
        return pf.real->pMethods->xFileSize(pf.real, &size) == SQLITE_OK ? size : -1;
    }

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    sqlite3_io_methods _methods{};
    std::mutex _mutex;
    bool _powered = true;
    std::map<std::string, Cached> _cached;
};

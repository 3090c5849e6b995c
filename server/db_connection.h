#pragma once
// One SQLite connection of the pool, with its prepared statements cached by SQL text.
// Used by one request at a time (Database hands it out); never shared between threads at once.

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/statement.h"

struct sqlite3;

class DbConnection {
public:
    // Opens (and creates) the file with foreign keys on and a wait for busy locks; null on failure.
    static std::unique_ptr<DbConnection> open(const std::string& path);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // The cached statement for `sql` (a string literal of the caller).
    Statement prepare(const char* sql);
    // Runs SQL without parameters (pragmas, schema, BEGIN/COMMIT); false and a log line on failure.
    bool exec(const char* sql);
    // Rows changed by the last statement.
    int changes() const;
    // A transaction is open (not in autocommit mode).
    bool in_transaction() const;
    // A lock another connection holds is tried again every `step` for up to `total` (unlike
    // SQLite's busy timeout, whose growing pauses oversleep the lock's release and miss the
    // short gaps of a busy writer). Open sets 5 s every 100 us.
    void poll_when_busy(std::chrono::microseconds total, std::chrono::microseconds step);

private:
    explicit DbConnection(sqlite3* db) : _db(db) {}
    static int busy_poll(void* self, int tries);

    sqlite3* _db;
    std::chrono::microseconds _poll_total{0};
    std::chrono::microseconds _poll_step{0};
    std::chrono::steady_clock::time_point _busy_since;  // of the lock now waited for
    std::unordered_map<std::string, struct sqlite3_stmt*> _cache;
};

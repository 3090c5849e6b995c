#pragma once
// One SQLite connection of the pool, with its prepared statements cached by SQL text.
// Used by one request at a time (Database hands it out); never shared between threads at once.

#include <memory>
#include <string>
#include <unordered_map>

#include "server/statement.h"

struct sqlite3;

class DbConnection {
public:
    // Opens (and creates) the file with foreign keys on and a busy timeout; null on failure.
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

private:
    explicit DbConnection(sqlite3* db) : _db(db) {}

    sqlite3* _db;
    std::unordered_map<std::string, struct sqlite3_stmt*> _cache;
};

#include "server/db_connection.h"

#include <sqlite3.h>

#include "server/server_log.h"

namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;  // another process holding the write lock

}  // namespace

std::unique_ptr<DbConnection> DbConnection::open(const std::string& path) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        ServerLog::error("DbConnection.open: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    std::unique_ptr<DbConnection> conn(new DbConnection(db));
    if (!conn->exec("PRAGMA foreign_keys = ON") || !conn->exec("PRAGMA synchronous = NORMAL")) return nullptr;
    return conn;
}

DbConnection::~DbConnection() {
    for (auto& entry : _cache) sqlite3_finalize(entry.second);
    sqlite3_close(_db);
}

Statement DbConnection::prepare(const char* sql) {
    auto found = _cache.find(sql);
    if (found != _cache.end()) return Statement(found->second, sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        ServerLog::error("DbConnection.prepare: %s (%s)", sqlite3_errmsg(_db), sql);
        return Statement(nullptr, sql);
    }
    _cache.emplace(sql, stmt);
    return Statement(stmt, sql);
}

bool DbConnection::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    ServerLog::error("DbConnection.exec: %s (%s)", message ? message : "?", sql);
    sqlite3_free(message);
    return false;
}

int DbConnection::changes() const {
    return sqlite3_changes(_db);
}

bool DbConnection::in_transaction() const {
    return sqlite3_get_autocommit(_db) == 0;
}

#include "server/db_connection.h"

#include <sqlite3.h>

#include <thread>

#include "server/server_log.h"

namespace {

constexpr std::chrono::milliseconds BUSY_TIMEOUT{5000};  // another process holding the write lock
// Tried again this often, so a writer held off by a checkpoint goes on as soon as it ends.
constexpr std::chrono::microseconds BUSY_POLL{100};

// SQLite counts every allocation under one global mutex for memory statistics that nothing
// here reads, so the writer and hundreds of readers would queue on it. It can only be turned
// off before SQLite's first use in the process.
void configure_sqlite_once() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

}  // namespace

std::unique_ptr<DbConnection> DbConnection::open(const std::string& path) {
    configure_sqlite_once();
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        ServerLog::error("DbConnection.open: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<DbConnection> conn(new DbConnection(db));
    conn->poll_when_busy(BUSY_TIMEOUT, BUSY_POLL);
    // FULL: a commit is on the disk before it is answered (and before readers see it), so no
    // power loss takes back coins the player was told about. The writer's group commit pays
    // one sync per batch.
    if (!conn->exec("PRAGMA foreign_keys = ON") || !conn->exec("PRAGMA synchronous = FULL")) return nullptr;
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

int DbConnection::changes() const { return sqlite3_changes(_db); }

bool DbConnection::in_transaction() const { return sqlite3_get_autocommit(_db) == 0; }

void DbConnection::poll_when_busy(std::chrono::microseconds total, std::chrono::microseconds step) {
    _poll_total = total;
    _poll_step = step;
    sqlite3_busy_handler(_db, &DbConnection::busy_poll, this);
}

int DbConnection::busy_poll(void* self, int tries) {
    auto* conn = static_cast<DbConnection*>(self);
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (tries == 0) conn->_busy_since = now;
    if (now - conn->_busy_since >= conn->_poll_total) return 0;
    std::this_thread::sleep_for(conn->_poll_step);
    return 1;
}

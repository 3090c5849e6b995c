#include "server/database.h"

#include "server/server_log.h"

namespace {

// Balances, levels and fish can never be stored negative: the CHECKs are the last guard.
const char* const SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    name TEXT NOT NULL,
    avatar_index INTEGER NOT NULL DEFAULT 0,
    current_level INTEGER NOT NULL DEFAULT 0 CHECK (current_level >= 0),
    total_fish INTEGER NOT NULL DEFAULT 0 CHECK (total_fish >= 0),
    coins INTEGER NOT NULL CHECK (coins >= 0),
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS users_by_fish ON users (total_fish DESC, current_level DESC, id);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id);
CREATE TABLE IF NOT EXISTS spends (
    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    idempotency_key TEXT NOT NULL,
    sink TEXT NOT NULL,
    cost INTEGER NOT NULL,
    debited INTEGER NOT NULL,
    balance_after INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, idempotency_key)
) WITHOUT ROWID;
)sql";

}  // namespace

Database::Lease::~Lease() {
    if (_conn) _owner->give_back(std::move(_conn));
}

std::unique_ptr<Database> Database::open(const std::string& path) {
    std::unique_ptr<DbConnection> conn = DbConnection::open(path);
    if (!conn) return nullptr;
    if (!conn->exec("PRAGMA journal_mode = WAL") || !conn->exec(SCHEMA)) {
        ServerLog::error("Database.open: cannot set up %s", path.c_str());
        return nullptr;
    }
    std::unique_ptr<DbConnection> writer = DbConnection::open(path);
    std::unique_ptr<DbConnection> checkpoints = DbConnection::open(path);
    if (!writer || !checkpoints || !writer->exec("PRAGMA wal_autocheckpoint = 0") ||
        !writer->exec("PRAGMA journal_size_limit = 67108864")) {
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(path));
    db->give_back(std::move(conn));
    db->_writes = std::make_unique<WriteQueue>(std::move(writer));
    db->_checkpoints = std::make_unique<Checkpointer>(std::move(checkpoints));
    return db;
}

Database::Lease Database::acquire() {
    {
        std::lock_guard<std::mutex> lock(_pool_mutex);
        if (!_idle.empty()) {
            std::unique_ptr<DbConnection> conn = std::move(_idle.back());
            _idle.pop_back();
            return Lease(this, std::move(conn));
        }
    }
    return Lease(this, DbConnection::open(_path));
}

void Database::give_back(std::unique_ptr<DbConnection> conn) {
    std::lock_guard<std::mutex> lock(_pool_mutex);
    _idle.push_back(std::move(conn));
}

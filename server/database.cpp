#include "server/database.h"

#include <algorithm>

#include "server/server_log.h"

namespace {

// AUTOINCREMENT: an account id is never given again, even after the account is deleted (its
// App Store purchases stay on record under that id). Balances, levels and fish can never be
// stored negative: the CHECKs are the last guard.
const std::string USERS_COLUMNS = R"sql((
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    name TEXT NOT NULL,
    avatar_index INTEGER NOT NULL DEFAULT 0,
    current_level INTEGER NOT NULL DEFAULT 0 CHECK (current_level >= 0),
    total_fish INTEGER NOT NULL DEFAULT 0 CHECK (total_fish >= 0),
    coins INTEGER NOT NULL CHECK (coins >= 0),
    created_at INTEGER NOT NULL
))sql";

// A spend debited is kept with its key for good (each cost a coin); of the refused ones only
// an account's last, so that refusals cost no room however many come. The last is the one a
// game sends again: it sends its reports in order and drops a refused one.
const std::string SCHEMA = "CREATE TABLE IF NOT EXISTS users " + USERS_COLUMNS + R"sql(;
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
CREATE TABLE IF NOT EXISTS spend_refusals (
    user_id INTEGER PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
    idempotency_key TEXT NOT NULL,
    sink TEXT NOT NULL,
    balance_after INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
)sql";

// PRAGMA user_version of a file with this schema. 0: written before account ids were kept
// from reuse.
constexpr int SCHEMA_VERSION = 1;

std::int64_t single_int(DbConnection& conn, const char* sql) {
    Statement st = conn.prepare(sql);
    return st.step() ? st.column_int(0) : 0;
}

// The highest account id the file has given: its accounts' and the deleted ones' that
// purchase records keep.
std::int64_t highest_account_id(DbConnection& conn) {
    std::int64_t highest = single_int(conn, "SELECT max(id) FROM users");
    if (single_int(conn, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'apple_transactions'") >
        0) {
        highest = std::max(highest, single_int(conn, "SELECT max(user_id) FROM apple_transactions"));
    }
    return highest;
}

// Rebuilds the users table of an older file with AUTOINCREMENT, its next id past every id
// given before. Foreign keys are off meanwhile, so dropping the old table deletes no session,
// spend or order of its accounts.
bool rebuild_users(DbConnection& conn) {
    std::string seed = std::to_string(highest_account_id(conn));
    std::string steps = "CREATE TABLE users_rebuilt " + USERS_COLUMNS + R"sql(;
INSERT INTO users_rebuilt (id, email, password_hash, name, avatar_index, current_level, total_fish, coins, created_at)
    SELECT id, email, password_hash, name, avatar_index, current_level, total_fish, coins, created_at FROM users;
DROP TABLE users;
ALTER TABLE users_rebuilt RENAME TO users;
DELETE FROM sqlite_sequence WHERE name = 'users';
INSERT INTO sqlite_sequence (name, seq) VALUES ('users', )sql" +
                        seed + ");";
    bool done = conn.exec("BEGIN IMMEDIATE") && conn.exec(steps.c_str()) &&
                single_int(conn, "SELECT count(*) FROM pragma_foreign_key_check") == 0 && conn.exec("COMMIT");
    if (!done && conn.in_transaction()) conn.exec("ROLLBACK");
    return done;
}

bool upgrade(DbConnection& conn) {
    bool has_users = single_int(conn, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'users'") > 0;
    if (!has_users || single_int(conn, "PRAGMA user_version") >= SCHEMA_VERSION) return true;
    ServerLog::info("Database.open: keeping account ids from reuse in an older file");
    bool done = conn.exec("PRAGMA foreign_keys = OFF") && rebuild_users(conn);
    return conn.exec("PRAGMA foreign_keys = ON") && done;
}

}  // namespace

Database::Lease::~Lease() {
    if (_conn) _owner->give_back(std::move(_conn));
}

std::unique_ptr<Database> Database::open(const std::string& path) {
    std::unique_ptr<DbConnection> conn = DbConnection::open(path);
    if (!conn) return nullptr;
    if (!conn->exec("PRAGMA journal_mode = WAL") || !upgrade(*conn) || !conn->exec(SCHEMA.c_str()) ||
        !conn->exec(("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION)).c_str())) {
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
    db->_checkpoints = Checkpointer::start(std::move(checkpoints));
    if (!db->_checkpoints) return nullptr;
    db->give_back(std::move(conn));
    db->_writes = std::make_unique<WriteQueue>(std::move(writer));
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

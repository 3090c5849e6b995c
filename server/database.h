#pragma once
// The server's SQLite file: opened once at start (created with its schema on first start, WAL
// journal), then a pool of connections that readers borrow one at a time, one writer that
// runs every write (see WriteQueue), so writes never meet SQLite's busy state, and a
// background checkpointer (see Checkpointer).
//
//   auto db = Database::open("game.db");
//   Database::Lease conn = db->acquire();
//   if (!conn) ...;                       // no connection could be opened
//   conn->prepare("SELECT ...")...
//   bool ok = db->write([&](DbConnection& w) { ...; return st.ok(); });

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/checkpointer.h"
#include "server/db_connection.h"
#include "server/write_queue.h"

class Database {
public:
    // A borrowed connection, given back to the pool when the lease goes.
    class Lease {
    public:
        Lease(Database* owner, std::unique_ptr<DbConnection> conn) : _owner(owner), _conn(std::move(conn)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;

        explicit operator bool() const { return _conn != nullptr; }
        DbConnection* operator->() { return _conn.get(); }
        DbConnection& operator*() { return *_conn; }

    private:
        Database* _owner;
        std::unique_ptr<DbConnection> _conn;
    };

    // Opens or creates the file and its schema; null (and a log line) on failure.
    static std::unique_ptr<Database> open(const std::string& path);

    Lease acquire();
    // Runs a write job on the writer (see WriteQueue::run).
    template <class Job>
    bool write(Job&& job) {
        return _writes->run(std::forward<Job>(job));
    }

private:
    explicit Database(std::string path) : _path(std::move(path)) {}
    void give_back(std::unique_ptr<DbConnection> conn);

    std::string _path;
    std::mutex _pool_mutex;
    std::vector<std::unique_ptr<DbConnection>> _idle;
    std::unique_ptr<WriteQueue> _writes;
    std::unique_ptr<Checkpointer> _checkpoints;
};

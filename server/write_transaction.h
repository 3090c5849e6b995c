#pragma once
// One write transaction: holds the database's write lock and an immediate SQLite
// transaction on a borrowed connection; rolled back unless commit() succeeds.
//
//   WriteTransaction tx(*db, *conn);
//   if (!tx.ok()) return failure;
//   ... statements ...
//   if (!tx.commit()) return failure;

#include <mutex>

#include "server/database.h"

class WriteTransaction {
public:
    WriteTransaction(Database& db, DbConnection& conn);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // The transaction began.
    bool ok() const { return _open; }
    bool commit();

private:
    std::unique_lock<std::mutex> _lock;
    DbConnection& _conn;
    bool _open;
};

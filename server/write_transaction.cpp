/*
 * Rolls back in the destructor only while _open is set; commit() clears it first and rolls back a
 * failed COMMIT itself.
 */
#include "server/write_transaction.h"

WriteTransaction::WriteTransaction(Database& db, DbConnection& conn)
    : _lock(db.write_mutex()), _conn(conn), _open(conn.exec("BEGIN IMMEDIATE")) {}

WriteTransaction::~WriteTransaction() {
    if (_open) _conn.exec("ROLLBACK");
}

bool WriteTransaction::commit() {
    if (!_open) return false;
    _open = false;
    if (_conn.exec("COMMIT")) return true;
    _conn.exec("ROLLBACK");
    return false;
}

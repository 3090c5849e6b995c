/*
 * Wraps a prepared SQLite statement for one use: bind values, step through the rows, read columns.
 * Errors in binding or stepping are logged and clear _ok, after which step() returns false without
 * running anything. A null statement starts out that way: its binds do nothing and its columns
 * read as 0 or empty.
 */
#include "server/statement.h"

#include <sqlite3.h>

#include "server/server_log.h"

Statement::Statement(sqlite3_stmt* stmt, const char* sql) : _stmt(stmt), _sql(sql), _ok(stmt != nullptr) {}

// Resets without finalizing: the prepared statement outlives this object and can be reused with no
// old values bound.
Statement::~Statement() {
    if (_stmt) {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
}

Statement::Statement(Statement&& other) noexcept : _stmt(other._stmt), _sql(other._sql), _ok(other._ok) {
    other._stmt = nullptr;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (_stmt) check(sqlite3_bind_int64(_stmt, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone before
    // step().
    if (_stmt) check(sqlite3_bind_text(_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& Statement::bind_blob(int index, const void* data, int size) {
    if (_stmt) check(sqlite3_bind_blob(_stmt, index, data, size, SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
    if (value) return bind(index, *value);
    if (_stmt) check(sqlite3_bind_null(_stmt, index), "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
    if (text) return bind(index, *text);
    if (_stmt) check(sqlite3_bind_null(_stmt, index), "bind");
    return *this;
}

// False means either no more rows or an error; _ok tells them apart.
bool Statement::step() {
    if (!_ok) return false;
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) check(rc, "step");
    return false;
}

std::int64_t Statement::column_int(int col) const { return _stmt ? sqlite3_column_int64(_stmt, col) : 0; }

std::string Statement::column_text(int col) const {
    if (!_stmt) return {};
    const unsigned char* text = sqlite3_column_text(_stmt, col);
    // The byte count keeps NULs inside the text; an SQL NULL reads as an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_stmt, col)) : std::string();
}

void Statement::check(int rc, const char* what) {
    if (rc == SQLITE_OK) return;
    _ok = false;
    ServerLog::error("Statement.%s: %s (%s)", what, sqlite3_errstr(rc), _sql);
}

#pragma once
// One prepared SQLite statement in use: bind its parameters (1-based), step through its rows,
// read columns. The statement itself stays cached in its DbConnection; this handle resets it
// and clears its bindings when it goes. Values only ever reach SQL through bind().
//
//   Statement st = conn.prepare("SELECT coins FROM users WHERE id = ?");
//   st.bind(1, user_id);
//   if (st.step()) coins = st.column_int(0);

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3_stmt;

class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt, const char* sql);  // null: a failed prepare
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, const std::string& text);
    Statement& bind_blob(int index, const void* data, int size);
    // Binds NULL when the value is absent.
    Statement& bind(int index, const std::optional<std::int64_t>& value);
    Statement& bind(int index, const std::optional<std::string>& text);

    // Runs to the next row: true when a row is ready, false when done or failed (see ok()).
    bool step();
    // False once preparing, binding or stepping failed; the failure is logged.
    bool ok() const { return _ok; }

    std::int64_t column_int(int col) const;
    std::string column_text(int col) const;

private:
    void check(int rc, const char* what);

    sqlite3_stmt* _stmt;
    const char* _sql;
    bool _ok;
};

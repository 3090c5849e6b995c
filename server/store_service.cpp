/*
 * Keeps orders and App Store claims in SQLite and adds the bought coins to users.coins. Both ways
 * of creating an order end in insert(), and both ways of finishing one end in settle(). Each write
 * runs as a callback of Database::write, whose returned bool tells whether the work succeeded; on
 * false the callers report failure, whatever the callback had noted before. Guards inside the SQL,
 * a status condition and a primary key, decide whether coins are added, so repeated calls do not
 * add them twice.
 */
#include "server/store_service.h"

#include <sodium.h>

#include <ctime>

#include "server/server_log.h"

namespace {

// Apple transactions keep no reference to the account: a transaction stays claimed after
// its account is deleted, so it cannot be credited a second time to a new one.
const char* const SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS orders (
    id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    pack_id TEXT NOT NULL,
    coins INTEGER NOT NULL CHECK (coins > 0),
    amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
    currency TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('pending', 'paid', 'cancelled')),
    created_at INTEGER NOT NULL,
    settled_at INTEGER
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS orders_by_user ON orders (user_id);
CREATE TABLE IF NOT EXISTS apple_transactions (
    transaction_id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL,
    product_id TEXT NOT NULL,
    coins INTEGER NOT NULL,
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

// Each byte becomes two hex digits, so an id has 32 characters; new_order_id() and is_valid_id()
// both derive their sizes from this.
constexpr std::size_t ORDER_ID_BYTES = 16;

std::string new_order_id() {
    unsigned char bytes[ORDER_ID_BYTES];
    randombytes_buf(bytes, sizeof bytes);
    // The extra character holds the terminating zero that sodium_bin2hex writes.
    char hex[2 * ORDER_ID_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

std::int64_t now() { return std::int64_t(std::time(nullptr)); }

// A row of the columns id, user_id, pack_id, coins, amount_minor, currency, status.
Order order_of_row(const Statement& st) {
    return Order{.id = st.column_text(0),
                 .user_id = st.column_int(1),
                 .pack_id = st.column_text(2),
                 .coins = st.column_int(3),
                 .amount_minor = st.column_int(4),
                 .currency = st.column_text(5),
                 .status = st.column_text(6)};
}

// Empty both when the user has no row and when the query fails.
std::optional<std::int64_t> balance_of(DbConnection& conn, std::int64_t user_id) {
    Statement st = conn.prepare("SELECT coins FROM users WHERE id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return st.column_int(0);
}

}  // namespace

// Only lowercase digits pass, because sodium_bin2hex writes lowercase.
bool Order::is_valid_id(const std::string& id) {
    if (id.size() != 2 * ORDER_ID_BYTES) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A failure does not throw: the object exists with ready() false, so ready() has to be asked. With
// existing tables the schema changes nothing.
StoreService::StoreService(Database& db) : _db(db) {
    _ready = _db.write([](DbConnection& conn) { return conn.exec(SCHEMA); });
    if (!_ready) ServerLog::error("StoreService: cannot create the store's tables");
}

// With a unit of 2, an amount of 250 buys 125 coins, 251 is refused for its remainder, and 10002
// is refused because 5001 coins exceed a cap of 5000. The unit is tested before the remainder is
// taken, which keeps a zero unit from dividing.
std::optional<std::int64_t> StoreService::amount_coins(std::int64_t amount_minor, const CurrencyPrices& prices) {
    if (amount_minor <= 0 || prices.unit_minor <= 0 || amount_minor % prices.unit_minor != 0) return std::nullopt;
    std::int64_t coins = amount_minor / prices.unit_minor;
    if (coins < 1 || coins > prices.coins_max) return std::nullopt;
    return coins;
}

std::optional<Order> StoreService::create_order(std::int64_t user_id, const CoinPack& pack) {
    return insert({.id = new_order_id(),
                   .user_id = user_id,
                   .pack_id = pack.id,
                   .coins = pack.coins,
                   .amount_minor = pack.price_minor,
                   .currency = pack.currency,
                   .status = Order::PENDING});
}

std::optional<Order> StoreService::create_amount_order(std::int64_t user_id, std::int64_t amount_minor,
                                                       const CurrencyPrices& prices) {
    std::optional<std::int64_t> coins = amount_coins(amount_minor, prices);
    if (!coins) return std::nullopt;
    return insert({.id = new_order_id(),
                   .user_id = user_id,
                   .pack_id = "",
                   .coins = *coins,
                   .amount_minor = amount_minor,
                   .currency = prices.currency,
                   .status = Order::PENDING});
}

// Returns the order as it was given once its row is written. Any failure, a violated table
// constraint included, gives an empty result.
std::optional<Order> StoreService::insert(Order order) {
    bool written = _db.write([&](DbConnection& conn) {
        Statement st = conn.prepare(
            "INSERT INTO orders (id, user_id, pack_id, coins, amount_minor, currency, status, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        st.bind(1, order.id).bind(2, order.user_id).bind(3, order.pack_id).bind(4, order.coins);
        st.bind(5, order.amount_minor).bind(6, order.currency).bind(7, std::string(order.status)).bind(8, now());
        st.step();
        return st.ok();
    });
    if (!written) return std::nullopt;
    return order;
}

// `out` is written only when the result is FOUND; otherwise it keeps what the caller had in it.
Lookup StoreService::order(const std::string& order_id, Order& out) {
    Database::Lease conn = _db.acquire();
    if (!conn) return Lookup::FAILED;
    Statement st =
        conn->prepare("SELECT id, user_id, pack_id, coins, amount_minor, currency, status FROM orders WHERE id = ?");
    st.bind(1, order_id);
    // step() returns false both for no row and for an error; ok() tells the two apart.
    if (!st.step()) return st.ok() ? Lookup::MISSING : Lookup::FAILED;
    out = order_of_row(st);
    return Lookup::FOUND;
}

StoreService::Settle StoreService::mark_paid(const std::string& order_id) { return settle(order_id, Order::PAID); }

StoreService::Settle StoreService::mark_cancelled(const std::string& order_id) {
    return settle(order_id, Order::CANCELLED);
}

// Moves a pending order to `status`. If the update matches no row, a second query finds out why:
// no such order, the same status already, or the other final one.
StoreService::Settle StoreService::settle(const std::string& order_id, const char* status) {
    Settle outcome = Settle::UNAVAILABLE;
    // The status change and the credit are one job: both are committed or neither, and
    // only the change away from "pending" credits, so a second payment credits nothing.
    bool written = _db.write([&](DbConnection& conn) {
        Statement change = conn.prepare(
            "UPDATE orders SET status = ?1, settled_at = ?2 WHERE id = ?3 AND status = 'pending' "
            "RETURNING user_id, coins");
        // The status is wrapped in std::string because a plain const char* would fit the bind
        // overloads for text and for optional text equally well.
        change.bind(1, std::string(status)).bind(2, now()).bind(3, order_id);
        bool changed = change.step();
        // Read before the next step(), since columns belong to the current row.
        std::int64_t user_id = change.column_int(0), coins = change.column_int(1);
        // Runs the statement to its end, so that ok() covers the whole update before any credit is
        // made.
        while (change.step()) {}
        if (!change.ok()) return false;
        if (changed) {
            outcome = Settle::DONE;
            // Cancelling ends here with no coins moved. The std::string makes this a comparison of
            // text, not of pointers.
            if (std::string(status) != Order::PAID) return true;
            Statement credit = conn.prepare("UPDATE users SET coins = coins + ? WHERE id = ?");
            credit.bind(1, coins).bind(2, user_id);
            credit.step();
            return credit.ok();
        }
        Statement current = conn.prepare("SELECT status FROM orders WHERE id = ?");
        current.bind(1, order_id);
        // Paying an order that is already paid gives ALREADY; paying a cancelled one gives
        // CONFLICT. A failed query first looks like NOT_FOUND, but the ok() returned below turns
        // it into UNAVAILABLE.
        outcome = !current.step()                    ? Settle::NOT_FOUND
                  : current.column_text(0) == status ? Settle::ALREADY
                                                     : Settle::CONFLICT;
        return current.ok();
    });
    // DONE is noted before the credit runs, so the outcome counts only if the whole write
    // succeeded.
    return written ? outcome : Settle::UNAVAILABLE;
}

StoreService::Credit StoreService::credit_apple(std::int64_t user_id, const std::string& transaction_id,
                                                const std::string& product_id, std::int64_t coins) {
    Credit result;
    bool written = _db.write([&](DbConnection& conn) {
        // The insert itself is the claim: the primary key lets one row in per transaction id, and
        // a later attempt inserts nothing without raising an error.
        Statement claim = conn.prepare(
            "INSERT INTO apple_transactions (transaction_id, user_id, product_id, coins, created_at) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT (transaction_id) DO NOTHING");
        claim.bind(1, transaction_id).bind(2, user_id).bind(3, product_id).bind(4, coins).bind(5, now());
        claim.step();
        if (!claim.ok()) return false;
        // One changed row means this call made the claim, zero that the id was taken. This has to
        // be read before another statement changes rows.
        if (conn.changes() == 1) {
            Statement credit = conn.prepare("UPDATE users SET coins = coins + ? WHERE id = ?");
            credit.bind(1, coins).bind(2, user_id);
            credit.step();
            if (!credit.ok()) return false;
            result.outcome = CreditOutcome::CREDITED;
            result.credited = coins;
        } else {
            Statement owner = conn.prepare("SELECT user_id FROM apple_transactions WHERE transaction_id = ?");
            owner.bind(1, transaction_id);
            // The conflict shows that the row exists, so finding none here is treated as a
            // failure.
            if (!owner.step()) return false;
            result.outcome = owner.column_int(0) == user_id ? CreditOutcome::REPLAYED : CreditOutcome::OTHER_ACCOUNT;
        }
        // Read after the credit and in the same write, so the balance includes the new coins. A
        // user without a row makes the whole write fail, claim included.
        std::optional<std::int64_t> balance = balance_of(conn, user_id);
        if (!balance) return false;
        result.balance = *balance;
        return true;
    });
    // Drops an outcome set before a later step failed; a default Credit is UNAVAILABLE with zero
    // amounts.
    if (!written) result = Credit{};
    return result;
}

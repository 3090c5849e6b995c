/*
 * Reads and changes the users rows behind the game's profile, progress, spending and leaderboard
 * calls. Reads borrow a connection from the database for the length of the call, while changes run
 * as a callback inside its write, and the callback's bool says whether the job succeeded. A spend
 * looks up its price first, then in one write reads the balance together with what is recorded for
 * the key, and either replays that record or decides anew and stores the answer. Failures reach
 * the caller as an empty optional or as UNAVAILABLE.
 */
#include "server/game_service.h"

#include <ctime>

#include "scripts/rules/economy.h"
#include "server/utf8_text.h"

namespace {

struct SinkPrice {
    const char* sink;
    int cost;
};

// The one list that decides which sinks exist: a name without a row here is refused as
// UNKNOWN_SINK before the database is touched.
constexpr SinkPrice SINKS[] = {
    {Economy::SINK_CONTINUE, Economy::CONTINUE_COST},
    {Economy::SINK_RAINBOW, Economy::RAINBOW_BOOSTER_COST},
    {Economy::SINK_REROLL, Economy::REROLL_COST},
};

// A row of the columns name, avatar_index, current_level, total_fish, coins.
Profile profile_of_row(const Statement& st) {
    return Profile{.name = st.column_text(0),
                   .avatar_index = st.column_int(1),
                   .current_level = st.column_int(2),
                   .total_fish = st.column_int(3),
                   .coins = st.column_int(4)};
}

// What a spend is decided on: the balance, and the key's record if it has one (a debited
// spend, or the account's last refusal).
struct SpendState {
    std::int64_t coins = 0;
    bool recorded = false;
    std::string sink;
    bool debited = false;
    // The balance told with the first answer; for a refusal, the coins the account had then.
    std::int64_t balance_after = 0;
};

// Empty when the account is gone or the read failed.
std::optional<SpendState> spend_state(DbConnection& conn, std::int64_t user_id, const std::string& idempotency_key) {
    // The left joins keep the user's row when the key has no record, so no row at all means no
    // such user or a failed read.
    Statement st = conn.prepare(
        "SELECT u.coins, s.user_id IS NOT NULL OR r.user_id IS NOT NULL, coalesce(s.sink, r.sink), "
        "coalesce(s.debited, 0), coalesce(s.balance_after, r.balance_after) FROM users u "
        "LEFT JOIN spends s ON s.user_id = u.id AND s.idempotency_key = ?2 "
        "LEFT JOIN spend_refusals r ON r.user_id = u.id AND r.idempotency_key = ?2 WHERE u.id = ?1");
    st.bind(1, user_id).bind(2, idempotency_key);
    if (!st.step()) return std::nullopt;
    return SpendState{.coins = st.column_int(0),
                      .recorded = st.column_int(1) != 0,
                      .sink = st.column_text(2),
                      .debited = st.column_int(3) != 0,
                      .balance_after = st.column_int(4)};
}

// The first answer of a key seen before.
void replay(const SpendState& state, const std::string& sink, GameService::Spend& result) {
    using Outcome = GameService::SpendOutcome;
    // The balance is the recorded one, not today's: a spend of 30 from 100 coins answers 70 on a
    // retry too, even if the account has since dropped to 50. The sink is compared first, so a key
    // sent for another sink is KEY_REUSED whether its first use was debited or refused.
    result.replayed = true;
    result.balance = state.balance_after;
    result.outcome = state.sink != sink ? Outcome::KEY_REUSED
                     : state.debited    ? Outcome::DEBITED
                                        : Outcome::INSUFFICIENT;
}

// Takes the caller's connection so that push_progress can read the row back inside its own write.
std::optional<Profile> read_profile(DbConnection& conn, std::int64_t user_id) {
    Statement st = conn.prepare("SELECT name, avatar_index, current_level, total_fish, coins FROM users WHERE id = ?");
    st.bind(1, user_id);
    if (!st.step()) return std::nullopt;
    return profile_of_row(st);
}

}  // namespace

GameService::GameService(Database& db, const ServerSettings& settings) : _db(db), _settings(settings) {}

std::optional<int> GameService::sink_price(const std::string& sink) {
    for (const SinkPrice& entry : SINKS) {
        if (sink == entry.sink) return entry.cost;
    }
    return std::nullopt;
}

std::string GameService::mask_name(const std::string& name) {
    // "Anna" becomes "An***" and "Bob" becomes "B***": names of up to three characters show only
    // one.
    std::size_t shown = Utf8Text::char_count(name) > 3 ? 2 : 1;
    return Utf8Text::truncate(name, shown) + "***";
}

std::optional<Profile> GameService::profile(std::int64_t user_id) {
    Database::Lease conn = _db.acquire();
    if (!conn) return std::nullopt;
    return read_profile(*conn, user_id);
}

std::optional<Profile> GameService::push_progress(std::int64_t user_id, const ProgressUpdate& update) {
    std::optional<Profile> stored;
    // One statement, so the forward-only rule holds against concurrent reports too. No
    // RETURNING: the writer would build and drop a temporary table for every report.
    bool written = _db.write([&](DbConnection& conn) {
        // SQLite's two-argument max() is NULL if either side is, so an absent number counts as 0.
        // With 12 stored, a report of 9 or none leaves 12, and 15 makes it 15.
        Statement st = conn.prepare(
            "UPDATE users SET current_level = max(current_level, coalesce(?1, 0)), "
            "total_fish = max(total_fish, coalesce(?2, 0)), name = coalesce(?3, name), "
            "avatar_index = coalesce(?4, avatar_index) WHERE id = ?5");
        st.bind(1, update.current_level).bind(2, update.total_fish).bind(3, update.name).bind(4, update.avatar_index);
        st.bind(5, user_id);
        st.step();
        if (!st.ok()) return false;
        // An update that matches no row is no error; this read is what finds out that the account
        // doesn't exist.
        stored = read_profile(conn, user_id);
        return stored.has_value();
    });
    // The callback may have filled the profile before the write failed, so the write's own result
    // decides.
    return written ? stored : std::nullopt;
}

GameService::Spend GameService::spend(std::int64_t user_id, const std::string& sink,
                                      const std::string& idempotency_key) {
    Spend result;
    std::optional<int> price = sink_price(sink);
    if (!price) {
        result.outcome = SpendOutcome::UNKNOWN_SINK;
        return result;
    }
    result.cost = *price;
    // The debit and the record of its key are one job: both are committed or neither.
    bool written =
        _db.write([&](DbConnection& conn) { return spend_once(conn, user_id, sink, idempotency_key, result); });
    // Overrides what spend_once left behind, since it sets DEBITED before its statements have run.
    if (!written) result.outcome = SpendOutcome::UNAVAILABLE;
    return result;
}

// Needs result.cost filled in. True means the answer stands, refusals and reused keys included,
// not that coins were taken.
bool GameService::spend_once(DbConnection& conn, std::int64_t user_id, const std::string& sink,
                             const std::string& idempotency_key, Spend& result) {
    std::optional<SpendState> state = spend_state(conn, user_id, idempotency_key);
    if (!state) return false;
    if (state->recorded) {
        replay(*state, sink, result);
        return true;
    }
    std::int64_t now = std::time(nullptr);
    // A balance equal to the cost is enough: 30 coins pay for a cost of 30 and leave 0.
    if (state->coins < result.cost) {
        result.outcome = SpendOutcome::INSUFFICIENT;
        result.balance = state->coins;
        // In place of the account's last refusal: refusals take no more room however many come.
        Statement refusal = conn.prepare(
            "INSERT INTO spend_refusals (user_id, idempotency_key, sink, balance_after, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (user_id) DO UPDATE SET idempotency_key = ?2, sink = ?3, "
            "balance_after = ?4, created_at = ?5");
        refusal.bind(1, user_id).bind(2, idempotency_key).bind(3, sink).bind(4, result.balance).bind(5, now);
        refusal.step();
        // True although nothing was bought, so that the refusal is kept and a retry of this key
        // gets the same answer. Once another key's refusal replaces it, this key is decided
        // afresh.
        return refusal.ok();
    }
    // The writer is alone, so the balance read is the one it changes.
    result.outcome = SpendOutcome::DEBITED;
    result.balance = state->coins - result.cost;
    Statement debit = conn.prepare("UPDATE users SET coins = ? WHERE id = ?");
    debit.bind(1, result.balance).bind(2, user_id);
    debit.step();
    if (!debit.ok()) return false;
    Statement record = conn.prepare(
        "INSERT INTO spends (user_id, idempotency_key, sink, cost, debited, balance_after, created_at) "
        "VALUES (?, ?, ?, ?, 1, ?, ?)");
    record.bind(1, user_id).bind(2, idempotency_key).bind(3, sink).bind(4, result.cost).bind(5, result.balance);
    record.bind(6, now);
    record.step();
    return record.ok();
}

std::optional<std::vector<LeaderEntry>> GameService::leaderboard(std::optional<std::int64_t> me) {
    Database::Lease conn = _db.acquire();
    if (!conn) return std::nullopt;
    Statement st = conn->prepare(
        "SELECT id, name, current_level, total_fish FROM users "
        "ORDER BY total_fish DESC, current_level DESC, id LIMIT ?");
    st.bind(1, std::int64_t(_settings.leaderboard_size));
    std::vector<LeaderEntry> rows;
    while (st.step()) {
        // Without a caller id no row counts as the caller's, and every name is masked.
        bool is_me = me && *me == st.column_int(0);
        std::string name = st.column_text(1);
        rows.push_back({.name = is_me ? name : mask_name(name),
                        .current_level = st.column_int(2),
                        .total_fish = st.column_int(3),
                        .is_me = is_me});
    }
    // The loop ends the same way after the last row and on an error; this check keeps a cut-off
    // list from passing as the whole board.
    if (!st.ok()) return std::nullopt;
    return rows;
}

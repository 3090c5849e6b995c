#include "server/game_service.h"

#include <ctime>

#include "scripts/rules/economy.h"
#include "server/utf8_text.h"

namespace {

struct SinkPrice {
    const char* sink;
    int cost;
};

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

std::optional<Profile> read_profile(DbConnection& conn, std::int64_t user_id) {
    Statement st = conn.prepare(
        "SELECT name, avatar_index, current_level, total_fish, coins FROM users WHERE id = ?");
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
        Statement st = conn.prepare(
            "UPDATE users SET current_level = max(current_level, coalesce(?1, 0)), "
            "total_fish = max(total_fish, coalesce(?2, 0)), name = coalesce(?3, name), "
            "avatar_index = coalesce(?4, avatar_index) WHERE id = ?5");
        st.bind(1, update.current_level).bind(2, update.total_fish).bind(3, update.name).bind(4, update.avatar_index);
        st.bind(5, user_id);
        st.step();
        if (!st.ok()) return false;
        stored = read_profile(conn, user_id);
        return stored.has_value();
    });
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
    bool written = _db.write([&](DbConnection& conn) { return spend_once(conn, user_id, sink, idempotency_key, result); });
    if (!written) result.outcome = SpendOutcome::UNAVAILABLE;
    return result;
}

bool GameService::spend_once(DbConnection& conn, std::int64_t user_id, const std::string& sink,
                             const std::string& idempotency_key, Spend& result) {
    Statement previous = conn.prepare(
        "SELECT sink, debited, balance_after FROM spends WHERE user_id = ? AND idempotency_key = ?");
    previous.bind(1, user_id).bind(2, idempotency_key);
    if (previous.step()) {
        result.replayed = true;
        result.balance = previous.column_int(2);
        result.outcome = previous.column_text(0) != sink ? SpendOutcome::KEY_REUSED
                         : previous.column_int(1)        ? SpendOutcome::DEBITED
                                                         : SpendOutcome::INSUFFICIENT;
        return true;
    }
    if (!previous.ok()) return false;

    Statement debit = conn.prepare("UPDATE users SET coins = coins - ?1 WHERE id = ?2 AND coins >= ?1");
    debit.bind(1, result.cost).bind(2, user_id);
    debit.step();
    if (!debit.ok()) return false;
    bool debited = conn.changes() == 1;
    std::optional<Profile> stored = read_profile(conn, user_id);
    if (!stored) return false;
    result.balance = stored->coins;

    Statement record = conn.prepare(
        "INSERT INTO spends (user_id, idempotency_key, sink, cost, debited, balance_after, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    record.bind(1, user_id).bind(2, idempotency_key).bind(3, sink).bind(4, result.cost);
    record.bind(5, std::int64_t(debited ? 1 : 0)).bind(6, result.balance).bind(7, std::int64_t(std::time(nullptr)));
    record.step();
    result.outcome = debited ? SpendOutcome::DEBITED : SpendOutcome::INSUFFICIENT;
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
        bool is_me = me && *me == st.column_int(0);
        std::string name = st.column_text(1);
        rows.push_back({.name = is_me ? name : mask_name(name),
                        .current_level = st.column_int(2),
                        .total_fish = st.column_int(3),
                        .is_me = is_me});
    }
    if (!st.ok()) return std::nullopt;
    return rows;
}

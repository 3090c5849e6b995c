#pragma once
// The game's records of one account: the profile (name, avatar, level, fish, coins), progress
// that only ever moves forward, coin spends on the game's sinks with their idempotency keys,
// and the leaderboard with other players' names masked.
//
//   GameService game(db, settings);
//   std::optional<Profile> p = game.profile(user_id);
//   GameService::Spend s = game.spend(user_id, Economy::SINK_REROLL, key);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/server_settings.h"

struct Profile {
    std::string name;
    std::int64_t avatar_index = 0;
    std::int64_t current_level = 0;
    std::int64_t total_fish = 0;
    std::int64_t coins = 0;
};

// Fields of a progress report; absent ones stay as stored.
struct ProgressUpdate {
    std::optional<std::int64_t> current_level;
    std::optional<std::int64_t> total_fish;
    std::optional<std::string> name;
    std::optional<std::int64_t> avatar_index;
};

struct LeaderEntry {
    std::string name;
    std::int64_t current_level = 0;
    std::int64_t total_fish = 0;
    bool is_me = false;
};

class GameService {
public:
    enum class SpendOutcome {
        DEBITED,       // balance is the balance after the debit
        INSUFFICIENT,  // not enough coins; nothing debited
        UNKNOWN_SINK,
        KEY_REUSED,   // the key was used before for another sink
        UNAVAILABLE,  // the database failed; nothing debited
    };

    struct Spend {
        SpendOutcome outcome = SpendOutcome::UNAVAILABLE;
        std::int64_t balance = 0;
        std::int64_t cost = 0;
        bool replayed = false;  // the key was seen before: its first answer, no second debit
    };

    GameService(Database& db, const ServerSettings& settings);

    std::optional<Profile> profile(std::int64_t user_id);
    // Level and fish become the larger of stored and reported; name and avatar are replaced.
    std::optional<Profile> push_progress(std::int64_t user_id, const ProgressUpdate& update);
    Spend spend(std::int64_t user_id, const std::string& sink, const std::string& idempotency_key);
    // Best first (fish, then level); empty on a database failure.
    std::optional<std::vector<LeaderEntry>> leaderboard(std::optional<std::int64_t> me);

    // The price of a sink of the game's economy; empty for an unknown sink.
    static std::optional<int> sink_price(const std::string& sink);
    // What other players see of a name: its first characters and "***".
    static std::string mask_name(const std::string& name);

private:
    // The spend inside the writer's transaction; false when a statement failed.
    static bool spend_once(DbConnection& conn, std::int64_t user_id, const std::string& sink,
                           const std::string& idempotency_key, Spend& result);

    Database& _db;
    const ServerSettings& _settings;
};

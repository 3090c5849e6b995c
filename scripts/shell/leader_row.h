#pragma once
// One row of the leaderboard and the reader of the server's leaderboard answer. The level
// map's prefetch and the leaderboard popup both read the answer through `parse`.
//
//   std::vector<LeaderRow> rows = LeaderRow::parse(result.data);
//   int me = LeaderRow::index_of_me(rows);   // -1 when the viewer is not on the board

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct LeaderRow {
    std::string name;       // masked by the server, shown verbatim
    int current_level = 0;  // 0-based; shown + 1
    int64_t total_fish = 0;
    bool is_me = false;  // the player whose bearer came with the request

    // The "entries" of the answer, best first. Anything but an array gives no rows; an
    // entry that is no object, or an empty one, is skipped; fields are read leniently.
    static std::vector<LeaderRow> parse(const nlohmann::json& data);
    // The first row flagged as the viewer's, or -1.
    static int index_of_me(const std::vector<LeaderRow>& rows);
};

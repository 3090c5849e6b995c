/*
 * Turns the server's answer into rows in the order received and finds the viewer's row among them.
 */
#include "scripts/shell/leader_row.h"

#include <algorithm>

#include "scripts/net/api_shape.h"
#include "scripts/rules/levels.h"

std::vector<LeaderRow> LeaderRow::parse(const nlohmann::json& data) {
    std::vector<LeaderRow> rows;
    if (!data.is_object()) return rows;
    auto entries = data.find("entries");
    if (entries == data.end() || !entries->is_array()) return rows;
    for (const nlohmann::json& entry : *entries) {
        if (!entry.is_object() || entry.empty()) continue;
        // A level beyond the catalogue's reach is no level any player stands at.
        const int64_t level = ApiShape::int_field(entry, "currentLevel", 0);
        // The level is checked at 64 bits before it is narrowed, so a huge number cannot wrap into
        // a valid one; the row stays, with level 0.
        rows.push_back({.name = ApiShape::str_field(entry, "name", ""),
                        .current_level = Levels::reaches(level) ? int(level) : 0,
                        .total_fish = ApiShape::int_field(entry, "totalFish", 0),
                        .is_me = ApiShape::bool_field(entry, "isMe", false)});
    }
    return rows;
}

int LeaderRow::index_of_me(const std::vector<LeaderRow>& rows) {
    auto it = std::find_if(rows.begin(), rows.end(), [](const LeaderRow& row) { return row.is_me; });
    // With the third row flagged this gives 2; an empty list gives -1.
    return it == rows.end() ? -1 : int(it - rows.begin());
}

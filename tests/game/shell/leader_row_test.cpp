// Reading the server's leaderboard answer: lenient fields, skipped entries, the viewer's row.

#include <gtest/gtest.h>

#include "scripts/shell/leader_row.h"

namespace {

using nlohmann::json;

// Two entries are flagged as the viewer, so the expected index 1 tells a search for the first
// match from one for the last, which would give 2.
TEST(LeaderRow, ReadsEntriesBestFirstAndFindsTheViewer) {
    const json data = json::parse(R"({"entries": [
        {"name": "Mi***", "currentLevel": 41, "totalFish": 12830, "isMe": false},
        {"name": "ботаник", "currentLevel": 3, "totalFish": 900, "isMe": true},
        {"name": "Zed", "currentLevel": 0, "totalFish": 10, "isMe": true}]})");
    const std::vector<LeaderRow> rows = LeaderRow::parse(data);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Mi***");  // masked by the server, kept verbatim
    EXPECT_EQ(rows[0].current_level, 41);
    EXPECT_EQ(rows[0].total_fish, 12830);
    EXPECT_FALSE(rows[0].is_me);
    EXPECT_EQ(rows[1].name, "ботаник");
    EXPECT_TRUE(rows[1].is_me);
    EXPECT_EQ(LeaderRow::index_of_me(rows), 1);  // the first flagged row
}

TEST(LeaderRow, IndexOfMeIsMinusOneWithoutAFlaggedRow) {
    EXPECT_EQ(LeaderRow::index_of_me({}), -1);
    // The rows name only one field, so this also relies on is_me being false by default.
    EXPECT_EQ(LeaderRow::index_of_me({{.name = "a"}, {.name = "b"}}), -1);
}

TEST(LeaderRow, AnswersWithoutAListGiveAnEmptyBoard) {
    // The last two answers are not objects at all. The root's type has to be checked before
    // "entries" is read, because at() and value() throw on an array or a string.
    for (const char* text : {R"({})", R"({"entries": "many"})", R"({"entries": {"name": "a"}})", R"({"entries": null})",
                             R"([{"name": "a"}])", R"("entries")"})
        EXPECT_TRUE(LeaderRow::parse(json::parse(text)).empty()) << text;
}

TEST(LeaderRow, EntriesThatAreNoPlayersAreSkipped) {
    // The empty object is skipped like the non-objects, while an entry with nothing but a
    // currentLevel still makes a row in the lenient test below.
    const json data = json::parse(R"({"entries": [7, "x", null, [], {}, {"name": "Bo***"}, true]})");
    const std::vector<LeaderRow> rows = LeaderRow::parse(data);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Bo***");
}

// One entry as the server would send it and the row it must become.
struct FieldCase {
    const char* entry;
    LeaderRow want;
};

TEST(LeaderRow, FieldsAreReadLeniently) {
    // Values out of range become 0 and are not clamped. 10000000 is the highest level kept, and
    // 10000000.9 passes because it is cut to that, while 10000001 gives 0. The largest unsigned
    // 64-bit number must not wrap to -1, and 9000000000 needs a total wider than 32 bits.
    const FieldCase cases[] = {
        // Missing fields take their defaults.
        {R"({"name": "Al***", "totalFish": 5})", {"Al***", 0, 5, false}},
        {R"({"currentLevel": 4})", {"", 4, 0, false}},
        // Reals are cut to integers, toward zero.
        {R"({"name": "a", "currentLevel": 41.9, "totalFish": 12830.7})", {"a", 41, 12830, false}},
        {R"({"name": "a", "currentLevel": 10000000.9, "totalFish": 1e3})", {"a", 10000000, 1000, false}},
        // Mistyped fields take their defaults; only a true boolean flags the viewer.
        {R"({"name": 12, "currentLevel": "41", "totalFish": "12830", "isMe": 1})", {"", 0, 0, false}},
        {R"({"name": "a", "isMe": "true"})", {"a", 0, 0, false}},
        {R"({"name": "a", "isMe": true, "totalFish": null})", {"a", 0, 0, true}},
        // Numbers no level or fish total can hold, and levels beyond the catalogue's reach.
        {R"({"name": "a", "currentLevel": 99999999999, "totalFish": 1e300})", {"a", 0, 0, false}},
        {R"({"name": "a", "currentLevel": 2147483647})", {"a", 0, 0, false}},
        {R"({"name": "a", "currentLevel": 10000001})", {"a", 0, 0, false}},
        {R"({"name": "a", "currentLevel": -2.5})", {"a", 0, 0, false}},
        {R"({"name": "a", "totalFish": 18446744073709551615})", {"a", 0, 0, false}},
        // Big fish totals survive.
        {R"({"name": "a", "totalFish": 9000000000})", {"a", 0, 9000000000, false}},
    };
    for (const FieldCase& c : cases) {
        // json::array() states that this is a list; a braced list with one element can also be
        // read as a copy of that element.
        const json data = {{"entries", json::array({json::parse(c.entry)})}};
        const std::vector<LeaderRow> rows = LeaderRow::parse(data);
        // Stops the test before rows[0] is read from an empty board. It also shows that a bad
        // field never costs the entry its row.
        ASSERT_EQ(rows.size(), 1u) << c.entry;
        EXPECT_EQ(rows[0].name, c.want.name) << c.entry;
        EXPECT_EQ(rows[0].current_level, c.want.current_level) << c.entry;
        EXPECT_EQ(rows[0].total_fish, c.want.total_fish) << c.entry;
        EXPECT_EQ(rows[0].is_me, c.want.is_me) << c.entry;
    }
}

}  // namespace

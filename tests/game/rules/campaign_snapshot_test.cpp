// Every field of the fifteen campaign levels against a recorded snapshot, so a change in how
// the campaign is written cannot change a level unnoticed.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "scripts/rules/levels.h"

namespace {

// The path is joined at compile time from adjacent literals, so PROJECT_DATA_DIR must expand to a
// string literal. The test then does not depend on the working directory.
const char* const SNAPSHOT = PROJECT_DATA_DIR "/tests/game/rules/campaign_levels.txt";

// One line per field, each led by the level index; doubles to full precision.
std::vector<std::string> describe(const Level& l) {
    std::vector<std::string> lines;
    // The index prefix tells which level a failing line belongs to without counting lines in the
    // file.
    auto add = [&](const std::string& text) { lines.push_back(std::to_string(l.index) + " " + text); };
    auto num = [&](const char* field, int value) { add(engine::format("%s %d", field, value)); };
    // Seventeen significant digits tell any two different doubles apart, so even a change in the
    // last bit of a chance shows up.
    auto real = [&](const char* field, double value) { add(engine::format("%s %.17g", field, value)); };
    num("index", l.index);
    add("name " + l.name);
    num("name_arg", l.name_arg);
    add("blurb " + l.blurb);
    num("blurb_arg", l.blurb_arg);
    num("goal", static_cast<int>(l.goal.kind));
    num("target", l.goal.target);
    num("goal_color", l.goal.color);
    num("moves", l.moves);
    num("ice_count", l.ice_count);
    num("cube_count", l.cube_count);
    real("rainbow_chance", l.rainbow_chance);
    real("line_clear_chance", l.line_clear_chance);
    real("sparkle_chance", l.sparkle_chance);
    num("sparkle_initial", l.sparkle_initial);
    num("script_nod_sparkle", l.script_nod_sparkle);
    num("cube_collect", l.cube_collect);
    num("cat_suit", l.cat_suit);
    num("goal2", static_cast<int>(l.goal2.kind));
    num("target2", l.goal2.target);
    num("goal_color2", l.goal2.color);
    num("color_count", l.color_count);
    num("spawn_from_top", l.spawn_from_top);
    // The row count is written even when it is 0. A level without a start grid is thus recorded as
    // such, and a lost grid changes this line as well as dropping the rows.
    num("grid_rows", static_cast<int>(l.start_grid.size()));
    for (const Level::Row& row : l.start_grid) {
        std::string text = "row";
        for (int code : row) text += " " + std::to_string(code);
        add(text);
    }
    num("cookie_blocks", static_cast<int>(l.cookie_layers.size()));
    for (const auto& [anchor, layers] : l.cookie_layers) {
        add(engine::format("cookie %d %d %d", anchor.x, anchor.y, layers));
    }
    return lines;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, because getline then fails at the end of the text. Blank
    // lines in the middle are kept and count.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(CampaignSnapshot, EveryFieldOfEveryLevelAsRecorded) {
    std::optional<std::string> text = engine::read_text_file(SNAPSHOT);
    // Has to be an ASSERT, since the optional is dereferenced right after it.
    ASSERT_TRUE(text) << SNAPSHOT;
    std::vector<std::string> expected = split_lines(*text);
    std::vector<std::string> actual;
    Levels levels;
    for (int i = 0; i < Levels::CAMPAIGN_SIZE; ++i) {
        std::vector<std::string> lines = describe(levels.get_level(i));
        actual.insert(actual.end(), lines.begin(), lines.end());
    }
    // Stops at the shorter list to stay in range; the size check at the end catches what is left
    // over. One inserted field shifts the lines after it, so the first mismatch is the one to
    // read.
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(actual.size(), expected.size());
}

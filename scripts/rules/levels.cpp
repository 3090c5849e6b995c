#include "scripts/rules/levels.h"

#include <algorithm>

#include "engine/base/log.h"
#include "scripts/rules/endless_levels.h"
#include "scripts/rules/start_grid.h"

namespace {

constexpr double NO_RAINBOW = 0.0;

void second_goal(Level& level, Goal goal, int target, int color = -1) {
    level.goal2 = goal;
    level.target2 = target;
    level.goal_color2 = color;
}

// Levels 1 and 2: the open board inside a one-cell frame.
const StartGrid::Text FRAMED = {
    "V V V V V V V V V",
    "V . . . . . . . V",
    "V . . . . . . . V",
    "V . . . . . . . V",
    "V . . . . . . . V",
    "V . . . . . . . V",
    "V . . . . . . . V",
    "V . . . . . . . V",
    "V V V V V V V V V",
};

}  // namespace

Level Levels::get_level(int index) const {
    return index < CAMPAIGN_SIZE ? _authored(index) : _endless(index);
}

Level Levels::_endless(int index) {
    int e = index - CAMPAIGN_SIZE;
    int cycle = e / EndlessLevels::SIZE;
    Level level = EndlessLevels::get_level(e % EndlessLevels::SIZE);
    level.index = index;
    level.moves -= std::min(cycle, MAX_PASS_CUT);
    return level;
}

Level Levels::_make(int index, const std::string& name, const std::string& blurb, Goal goal,
                    int target, int moves, int ice_count, double rainbow_chance, int goal_color,
                    int cube_count, std::vector<Level::Row> start_grid, int color_count) {
    Level level;
    level.index = index;
    level.name = name;
    level.blurb = blurb;
    level.goal = goal;
    level.target = target;
    level.moves = moves;
    level.ice_count = ice_count;
    level.cube_count = cube_count;
    level.rainbow_chance = rainbow_chance;
    level.goal_color = goal_color;
    level.start_grid = std::move(start_grid);
    level.color_count = color_count;
    level.line_clear_chance = LINE_CLEAR_CHANCE;
    return level;
}

Level Levels::_authored(int index) {
    const std::string blurb = "BLURB_" + std::to_string(index);
    Level level;
    switch (index) {
        case 0:
            // A cat's face in fixed colours: no run anywhere, yet swaps from the start.
            return _make(index, "LV_SWEETHEART", blurb, Goal::COLLECT_COLOR, 26, 28, 0, NO_RAINBOW,
                         3, 0, StartGrid::parse({
                             "V V V V V V V V V",
                             "V V 4 V V V 4 V V",
                             "V 4 3 4 V 4 3 4 V",
                             "V 3 0 3 4 3 0 3 V",
                             "V 4 3 4 3 0 3 4 V",
                             "V 3 4 3 0 3 4 3 V",
                             "V 4 3 0 3 4 3 4 V",
                             "V 3 4 3 4 3 0 3 V",
                             "V V 0 4 3 4 3 V V",
                         }));
        case 1:
            level = _make(index, "LV_TWIN_CATCH", blurb, Goal::COLLECT_COLOR, 16, 18, 0,
                          RAINBOW_CHANCE, 0, 0, StartGrid::parse(FRAMED), 4);
            second_goal(level, Goal::COLLECT_COLOR, 32, 3);
            return level;
        case 2:
            level = _make(index, "LV_FULL_HOUSE", blurb, Goal::COLLECT_COLOR, 33, 15, 0,
                          RAINBOW_CHANCE, 2, 0, StartGrid::parse(FRAMED));
            second_goal(level, Goal::COLLECT_COLOR, 33, 4);
            return level;
        case 3:
            // Seven lone cats walled in above the play area.
            level = _make(index, "LV_TIGHT_SQUEEZE", blurb, Goal::COLLECT_COLOR, 55, 10, 0,
                          RAINBOW_CHANCE, 0, 0, StartGrid::parse({
                              "V V 0 V 0 V 0 V V",
                              "V 0 V 0 V 0 V 0 V",
                              "V V V V V V V V V",
                              "V V . . . . . V V",
                              "V V . . . . . V V",
                              "V V . . . . . V V",
                              "V V . . . . . V V",
                              "V V . . . . . V V",
                              "V V V V V V V V V",
                          }), 3);
            second_goal(level, Goal::COLLECT_COLOR, 55, 2);
            return level;
        case 4:
            return _make(index, "LV_FIRST_FROST", blurb, Goal::CLEAR_CUBES, 48, 21, 0,
                         RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                             "V  V  V  V  V  V  V  V  V",
                             ".  .  .  .  .  .  .  .  V",
                             ".  .  .  .  .  .  .  .  V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                         }));
        case 5:
            return _make(index, "LV_SCATTER_ICE", blurb, Goal::CLEAR_CUBES, 40, 14, 0,
                         RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                             "C1 C1 .  .  .  .  C1 C1 V",
                             "C1 C1 .  .  .  .  C1 C1 V",
                             "C1 C1 .  .  .  .  C1 C1 V",
                             "C1 C1 .  .  .  .  C1 C1 V",
                             "C2 C2 C2 C2 C2 C2 C2 C2 V",
                             ".  .  .  .  .  .  .  .  V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "C1 C1 C1 C1 C1 C1 C1 C1 V",
                             "V  V  V  V  V  V  V  V  V",
                         }));
        case 6:
            // A mound of cubes, collected rather than cleared.
            level = _make(index, "LV_GLACIER", blurb, Goal::CLEAR_CUBES, 67, 16, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              "V  V  V  C2 C2 C2 V  V  V ",
                              "V  V  C2 C2 C2 C2 C2 V  V ",
                              "V  C2 C2 C2 C2 C2 C2 C2 V ",
                              "C2 C2 C2 C2 .  C2 C2 C2 C2",
                              "C2 C2 C2 C2 .  C2 C2 C2 C2",
                              "C1 C2 C2 C2 C2 C2 C2 C2 C1",
                              "C1 C1 C2 C2 C2 C2 C2 C1 C1",
                              "C1 C1 C1 C2 C1 C2 C1 C1 C1",
                              "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            level.cube_collect = true;
            level.sparkle_initial = 2;
            level.script_nod_sparkle = true;
            return level;
        case 7:
            // A diamond of cubes around a rainbow; below it refills wait for the top.
            level = _make(index, "LV_FROSTBLOOM", blurb, Goal::CLEAR_CUBES, 39, 28, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              ".  .  .  .  C1 .  .  .  . ",
                              ".  .  .  C1 C1 C1 .  .  . ",
                              ".  .  C1 C1 C2 C1 C1 .  . ",
                              ".  C1 C1 C2 .  C2 C1 C1 . ",
                              "C1 C1 C2 C2 R  C2 C2 C1 C1",
                              "E  C1 C1 C2 C2 C2 C1 C1 E ",
                              "E  E  C1 C1 C2 C1 C1 E  E ",
                              "E  E  E  C1 C1 C1 E  E  E ",
                              "E  E  E  E  C1 E  E  E  E ",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            level.spawn_from_top = true;
            second_goal(level, Goal::COLLECT_COLOR, 39, 4);
            return level;
        case 8:
            level = _make(index, "LV_ICEBREAKER", blurb, Goal::CLEAR_ICE, 30, 18, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              "V F F F F F F F V",
                              "V F F F F F F F V",
                              "V F F F F F F F V",
                              "V N F F F F F N V",
                              "V . N F F F N . V",
                              "V . . N F N . . V",
                              "V . . . N . . . V",
                              "V . . . . . . . V",
                              "V V V V V V V V V",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            second_goal(level, Goal::COLLECT_COLOR, 20, 4);
            return level;
        case 9:
            // Rings around a rainbow; every cat starts in colour 4 and none touch.
            level = _make(index, "LV_TRIPLE_FROST", blurb, Goal::CLEAR_CUBES, 64, 22, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              "V  C1 C1 C1 C2 C1 C1 C1 V ",
                              "C1 .  C1 C2 .  C2 C1 .  C1",
                              "C1 C1 C2 C3 C3 C3 C2 C1 C1",
                              "C1 C2 C3 C3 S  C3 C3 C2 C1",
                              "C2 .  C3 S  R  S  C3 .  C2",
                              "C1 C2 C3 C3 S  C3 C3 C2 C1",
                              "C1 C1 C2 C3 C3 C3 C2 C1 C1",
                              "C1 .  C1 C2 .  C2 C1 .  C1",
                              "V  C1 C1 C1 C2 C1 C1 C1 V ",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            level.cat_suit = 4;
            return level;
        case 10:
            level = _make(index, "LV_COOKIE_TUTORIAL", blurb, Goal::CLEAR_COOKIES, 28, 20, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              ". . . . . . . . .",
                              ". . . . . . . . .",
                              ". . K K . K K . .",
                              ". . K K . K K . .",
                              ". . . . . . . . .",
                              ". . K K . K K . .",
                              ". . K K . K K . .",
                              ". . . . . . . . .",
                              ". . . . . . . . .",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            level.cookie_layers = {{{2, 2}, 6}, {{5, 2}, 6}, {{2, 5}, 8}, {{5, 5}, 8}};
            return level;
        case 11:
            level = _make(index, "LV_FROSTED_COOKIES", blurb, Goal::CLEAR_ICE, 24, 18, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              "V V K K I K K V V",
                              "V V K K I K K V V",
                              "K K I I I I I K K",
                              "K K I . . . I K K",
                              "I I I . . . I I I",
                              "K K I . . . I K K",
                              "K K I I I I I K K",
                              "V V K K I K K V V",
                              "V V K K I K K V V",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            second_goal(level, Goal::CLEAR_COOKIES, 24);
            level.cookie_layers = {{{2, 0}, 3}, {{5, 0}, 3}, {{0, 2}, 3}, {{7, 2}, 3},
                                   {{0, 5}, 3}, {{7, 5}, 3}, {{2, 7}, 3}, {{5, 7}, 3}};
            return level;
        case 12:
            // The empty band fills only once the cookie block above each column is gone.
            level = _make(index, "LV_LAYER_CAKE", blurb, Goal::CLEAR_ICE, 12, 22, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              "I I . . . . I I V",
                              "I I . . . . I I V",
                              "I I . . . . I I V",
                              "K K K K K K K K V",
                              "K K K K K K K K V",
                              "E E E E E E E E V",
                              "E E E E E E E E V",
                              "K K K K K K K K V",
                              "K K K K K K K K V",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            level.spawn_from_top = true;
            second_goal(level, Goal::CLEAR_COOKIES, 34);
            level.cookie_layers = {{{0, 3}, 4}, {{2, 3}, 4}, {{4, 3}, 4}, {{6, 3}, 4},
                                   {{0, 7}, 4}, {{6, 7}, 4}, {{2, 7}, 5}, {{4, 7}, 5}};
            return level;
        case 13:
            // Every cat starts iced; the two rainbows are the only free pieces.
            level = _make(index, "LV_RAINBOW_CROSS", blurb, Goal::CLEAR_COOKIES, 48, 18, 0,
                          RAINBOW_CHANCE, -1, 0, StartGrid::parse({
                              "K K K K I K K K K",
                              "K K K K I K K K K",
                              "K K K K I K K K K",
                              "K K K K R K K K K",
                              "V I I I R I I I V",
                              "K K K K I K K K K",
                              "K K K K I K K K K",
                              "K K K K I K K K K",
                              "K K K K I K K K K",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            second_goal(level, Goal::CLEAR_ICE, 13);
            for (int y : {0, 2, 5, 7}) {
                for (int x : {0, 2, 5, 7}) level.cookie_layers[{x, y}] = 3;
            }
            return level;
        case 14:
            level = _make(index, "LV_ICEBOX", blurb, Goal::CLEAR_CUBES, 22, 19, 0, RAINBOW_CHANCE,
                          -1, 0, StartGrid::parse({
                              "K  K  C1 K  K  C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                              "C1 C1 C1 C1 C1 C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                              "K  K  C1 K  K  C1 .  .  .",
                          }));
            level.sparkle_chance = SPARKLE_CHANCE;
            second_goal(level, Goal::CLEAR_COOKIES, 28);
            level.cookie_layers = {{{0, 0}, 4}, {{0, 2}, 4}, {{0, 5}, 4}, {{0, 7}, 4},
                                   {{3, 0}, 3}, {{3, 2}, 3}, {{3, 5}, 3}, {{3, 7}, 3}};
            return level;
        default:
            break;
    }
    engine::log_error("Levels._authored: index %d out of authored range", index);
    level = _make(index, "GEN_LEVEL_NAME", "GEN_BLURB_ICE", Goal::CLEAR_ICE, 10, 20, 10,
                  RAINBOW_CHANCE);
    return level;
}

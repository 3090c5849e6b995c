#pragma once
// The parameter record of one level: its texts, goals, move budget, start board and the
// chances of special cats. The catalogue builds a fresh record on every request; the rules
// copy what they need when a round starts.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "scripts/rules/cell.h"

// Goal kinds; levels, the HUD and the tools refer to them by name.
enum class Goal {
    CLEAR_ICE = 0,
    SCORE = 1,
    COLLECT_COLOR = 2,
    CLEAR_TOTAL = 3,
    CLEAR_CUBES = 4,
    CLEAR_COOKIES = 5,
};

// One goal of a level or a round: what to do and how much of it.
struct Objective {
    Goal kind = Goal::CLEAR_ICE;
    int target = 0;  // 0: never met; as a second goal, none
    int color = -1;  // the suit of COLLECT_COLOR, -1 for none
};

struct Level {
    using Row = std::array<int, 9>;

    int index = 0;
    std::string name;   // translation key
    int name_arg = -1;  // number filled into the name, -1 for none
    std::string blurb;  // translation key
    int blurb_arg = -1;
    Objective goal;  // the first goal
    int moves = 0;
    int ice_count = 0;
    int cube_count = 0;
    double rainbow_chance = 0.0;
    double line_clear_chance = 0.05;
    double sparkle_chance = 0.0;
    int sparkle_initial = 0;
    bool script_nod_sparkle = false;
    bool cube_collect = false;
    int cat_suit = -1;
    std::vector<Row> start_grid;  // 9 rows of 9 codes and tokens; empty = dealt at random
    Objective goal2;              // target 0: the level has one goal
    int color_count = 5;
    bool spawn_from_top = false;
    std::map<Cell, int> cookie_layers;  // anchor cell to layers; 3 when absent

    bool has_second() const { return goal2.target > 0; }
    // "OBJ2_" + the goal's suffix; its text holds one "%d" for the target.
    static std::string count_key_for(Goal g);
    std::string objective_count_key() const { return count_key_for(goal.kind); }
    // "OBJ_" + the first goal's suffix.
    std::string objective_key() const;
};

#include "scripts/rules/levels.h"

#include <algorithm>
#include <map>
#include <string>

#include "scripts/rules/endless_levels.h"
#include "scripts/rules/levels/endless_pack.h"
#include "scripts/rules/rules_log.h"
#include "scripts/rules/start_grid.h"

namespace {

// Switches off the 0.03 that an entry gets when it leaves rainbow_chance out; the first campaign
// level uses it.
constexpr double NO_RAINBOW = 0.0;

// One campaign level as data; what a level leaves out keeps the default below.
struct Authored {
    // Translation key; each entry must set it, since a null pointer cannot become the std::string
    // that base takes. The blurb has no field here because its key is made from the entry's
    // position.
    const char* name;
    // Cube targets equal the number of C cells in the grid, whatever digit follows the C:
    // LV_SCATTER_ICE has 32 C1 and 8 C2 cells for a target of 40. Ice targets follow the grid too,
    // such as the 30 F cells of LV_ICEBREAKER. Editing a grid therefore means recounting its
    // target.
    Objective first;
    Objective second;  // target 0: the level has one goal
    int moves;
    // Differs from the 0.0 of a plain Level, so leaving it out of an entry turns rainbows on.
    double rainbow_chance = Levels::RAINBOW_CHANCE;
    double sparkle_chance = 0.0;
    // Goal suits stay below this count: LV_TIGHT_SQUEEZE plays with 3 and asks for suits 0 and 2,
    // while the entries that ask for suit 4 keep the default of 5.
    int color_count = 5;
    bool spawn_from_top = false;
    bool cube_collect = false;
    int sparkle_initial = 0;
    bool script_nod_sparkle = false;
    int cat_suit = -1;
    // Kept as text and parsed again for each request. It is the campaign's only source of ice and
    // cubes, as ice_count and cube_count stay 0 in these levels.
    StartGrid::Text grid;
    // Keyed by {x, y} of the upper left K of a 2x2 block: {5, 2} in LV_COOKIE_TUTORIAL is column 5
    // of row 2. The layers add up to the CLEAR_COOKIES target, there 6 + 6 + 8 + 8 = 28 and in
    // LV_LAYER_CAKE 6 * 4 + 2 * 5 = 34, so the two must change together.
    std::map<Cell, int> cookie_layers;
};

// Levels 1 and 2: the open board inside a one-cell frame.
const StartGrid::Text FRAMED = {
    "V V V V V V V V V", "V . . . . . . . V", "V . . . . . . . V", "V . . . . . . . V", "V . . . . . . . V",
    "V . . . . . . . V", "V . . . . . . . V", "V . . . . . . . V", "V V V V V V V V V",
};

// An entry's position is its level index, so inserting or moving one shifts the levels after it
// and pairs them with other BLURB_ texts. The number of entries has to match CAMPAIGN_SIZE: a
// shortfall would compile but leave entries with a null name. Fields must be named in the order
// Authored declares them, as designated initializers require. FRAMED is copied into the entries
// that use it, so it has to be defined above the table.
const Authored CAMPAIGN[Levels::CAMPAIGN_SIZE] = {
    // A cat's face in fixed colours: no run anywhere, yet swaps from the start.
    {.name = "LV_SWEETHEART",
     .first = {Goal::COLLECT_COLOR, 26, 3},
     .moves = 28,
     .rainbow_chance = NO_RAINBOW,
     .grid = {
         "V V V V V V V V V",
         "V V 4 V V V 4 V V",
         "V 4 3 4 V 4 3 4 V",
         "V 3 0 3 4 3 0 3 V",
         "V 4 3 4 3 0 3 4 V",
         "V 3 4 3 0 3 4 3 V",
         "V 4 3 0 3 4 3 4 V",
         "V 3 4 3 4 3 0 3 V",
         "V V 0 4 3 4 3 V V",
     }},
    {.name = "LV_TWIN_CATCH",
     .first = {Goal::COLLECT_COLOR, 16, 0},
     .second = {Goal::COLLECT_COLOR, 32, 3},
     .moves = 18,
     .color_count = 4,
     .grid = FRAMED},
    {.name = "LV_FULL_HOUSE",
     .first = {Goal::COLLECT_COLOR, 33, 2},
     .second = {Goal::COLLECT_COLOR, 33, 4},
     .moves = 15,
     .grid = FRAMED},
    // Seven lone cats walled in above the play area.
    {.name = "LV_TIGHT_SQUEEZE",
     .first = {Goal::COLLECT_COLOR, 55, 0},
     .second = {Goal::COLLECT_COLOR, 55, 2},
     .moves = 10,
     .color_count = 3,
     .grid = {
         "V V 0 V 0 V 0 V V",
         "V 0 V 0 V 0 V 0 V",
         "V V V V V V V V V",
         "V V . . . . . V V",
         "V V . . . . . V V",
         "V V . . . . . V V",
         "V V . . . . . V V",
         "V V . . . . . V V",
         "V V V V V V V V V",
     }},
    {.name = "LV_FIRST_FROST",
     .first = {Goal::CLEAR_CUBES, 48},
     .moves = 21,
     .grid = {
         "V  V  V  V  V  V  V  V  V",
         ".  .  .  .  .  .  .  .  V",
         ".  .  .  .  .  .  .  .  V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
     }},
    {.name = "LV_SCATTER_ICE",
     .first = {Goal::CLEAR_CUBES, 40},
     .moves = 14,
     .grid = {
         "C1 C1 .  .  .  .  C1 C1 V",
         "C1 C1 .  .  .  .  C1 C1 V",
         "C1 C1 .  .  .  .  C1 C1 V",
         "C1 C1 .  .  .  .  C1 C1 V",
         "C2 C2 C2 C2 C2 C2 C2 C2 V",
         ".  .  .  .  .  .  .  .  V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "C1 C1 C1 C1 C1 C1 C1 C1 V",
         "V  V  V  V  V  V  V  V  V",
     }},
    // A mound of cubes, collected rather than cleared.
    {.name = "LV_GLACIER",
     .first = {Goal::CLEAR_CUBES, 67},
     .moves = 16,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .cube_collect = true,
     .sparkle_initial = 2,
     .script_nod_sparkle = true,
     .grid = {
         "V  V  V  C2 C2 C2 V  V  V ",
         "V  V  C2 C2 C2 C2 C2 V  V ",
         "V  C2 C2 C2 C2 C2 C2 C2 V ",
         "C2 C2 C2 C2 .  C2 C2 C2 C2",
         "C2 C2 C2 C2 .  C2 C2 C2 C2",
         "C1 C2 C2 C2 C2 C2 C2 C2 C1",
         "C1 C1 C2 C2 C2 C2 C2 C1 C1",
         "C1 C1 C1 C2 C1 C2 C1 C1 C1",
         "C1 C1 C1 C1 C1 C1 C1 C1 C1",
     }},
    // A diamond of cubes around a rainbow; below it refills wait for the top.
    {.name = "LV_FROSTBLOOM",
     .first = {Goal::CLEAR_CUBES, 39},
     .second = {Goal::COLLECT_COLOR, 39, 4},
     .moves = 28,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .spawn_from_top = true,
     .grid = {
         ".  .  .  .  C1 .  .  .  . ",
         ".  .  .  C1 C1 C1 .  .  . ",
         ".  .  C1 C1 C2 C1 C1 .  . ",
         ".  C1 C1 C2 .  C2 C1 C1 . ",
         "C1 C1 C2 C2 R  C2 C2 C1 C1",
         "E  C1 C1 C2 C2 C2 C1 C1 E ",
         "E  E  C1 C1 C2 C1 C1 E  E ",
         "E  E  E  C1 C1 C1 E  E  E ",
         "E  E  E  E  C1 E  E  E  E ",
     }},
    {.name = "LV_ICEBREAKER",
     .first = {Goal::CLEAR_ICE, 30},
     .second = {Goal::COLLECT_COLOR, 20, 4},
     .moves = 18,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .grid = {
         "V F F F F F F F V",
         "V F F F F F F F V",
         "V F F F F F F F V",
         "V N F F F F F N V",
         "V . N F F F N . V",
         "V . . N F N . . V",
         "V . . . N . . . V",
         "V . . . . . . . V",
         "V V V V V V V V V",
     }},
    // Rings around a rainbow; every cat starts in colour 4 and none touch.
    {.name = "LV_TRIPLE_FROST",
     .first = {Goal::CLEAR_CUBES, 64},
     .moves = 22,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .cat_suit = 4,
     .grid = {
         "V  C1 C1 C1 C2 C1 C1 C1 V ",
         "C1 .  C1 C2 .  C2 C1 .  C1",
         "C1 C1 C2 C3 C3 C3 C2 C1 C1",
         "C1 C2 C3 C3 S  C3 C3 C2 C1",
         "C2 .  C3 S  R  S  C3 .  C2",
         "C1 C2 C3 C3 S  C3 C3 C2 C1",
         "C1 C1 C2 C3 C3 C3 C2 C1 C1",
         "C1 .  C1 C2 .  C2 C1 .  C1",
         "V  C1 C1 C1 C2 C1 C1 C1 V ",
     }},
    {.name = "LV_COOKIE_TUTORIAL",
     .first = {Goal::CLEAR_COOKIES, 28},
     .moves = 20,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .grid = {
         ". . . . . . . . .",
         ". . . . . . . . .",
         ". . K K . K K . .",
         ". . K K . K K . .",
         ". . . . . . . . .",
         ". . K K . K K . .",
         ". . K K . K K . .",
         ". . . . . . . . .",
         ". . . . . . . . .",
     },
     .cookie_layers = {{{2, 2}, 6}, {{5, 2}, 6}, {{2, 5}, 8}, {{5, 5}, 8}}},
    {.name = "LV_FROSTED_COOKIES",
     .first = {Goal::CLEAR_ICE, 24},
     .second = {Goal::CLEAR_COOKIES, 24},
     .moves = 18,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .grid = {
         "V V K K I K K V V",
         "V V K K I K K V V",
         "K K I I I I I K K",
         "K K I . . . I K K",
         "I I I . . . I I I",
         "K K I . . . I K K",
         "K K I I I I I K K",
         "V V K K I K K V V",
         "V V K K I K K V V",
     },
     .cookie_layers = {{{2, 0}, 3}, {{5, 0}, 3}, {{0, 2}, 3}, {{7, 2}, 3},
                       {{0, 5}, 3}, {{7, 5}, 3}, {{2, 7}, 3}, {{5, 7}, 3}}},
    // The empty band fills only once the cookie block above each column is gone.
    {.name = "LV_LAYER_CAKE",
     .first = {Goal::CLEAR_ICE, 12},
     .second = {Goal::CLEAR_COOKIES, 34},
     .moves = 22,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .spawn_from_top = true,
     .grid = {
         "I I . . . . I I V",
         "I I . . . . I I V",
         "I I . . . . I I V",
         "K K K K K K K K V",
         "K K K K K K K K V",
         "E E E E E E E E V",
         "E E E E E E E E V",
         "K K K K K K K K V",
         "K K K K K K K K V",
     },
     .cookie_layers = {{{0, 3}, 4}, {{2, 3}, 4}, {{4, 3}, 4}, {{6, 3}, 4},
                       {{0, 7}, 4}, {{6, 7}, 4}, {{2, 7}, 5}, {{4, 7}, 5}}},
    // Every cat starts iced; the two rainbows are the only free pieces.
    {.name = "LV_RAINBOW_CROSS",
     .first = {Goal::CLEAR_COOKIES, 48},
     .second = {Goal::CLEAR_ICE, 13},
     .moves = 18,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .grid = {
         "K K K K I K K K K",
         "K K K K I K K K K",
         "K K K K I K K K K",
         "K K K K R K K K K",
         "V I I I R I I I V",
         "K K K K I K K K K",
         "K K K K I K K K K",
         "K K K K I K K K K",
         "K K K K I K K K K",
     },
     .cookie_layers = {{{0, 0}, 3}, {{2, 0}, 3}, {{5, 0}, 3}, {{7, 0}, 3},
                       {{0, 2}, 3}, {{2, 2}, 3}, {{5, 2}, 3}, {{7, 2}, 3},
                       {{0, 5}, 3}, {{2, 5}, 3}, {{5, 5}, 3}, {{7, 5}, 3},
                       {{0, 7}, 3}, {{2, 7}, 3}, {{5, 7}, 3}, {{7, 7}, 3}}},
    {.name = "LV_ICEBOX",
     .first = {Goal::CLEAR_CUBES, 22},
     .second = {Goal::CLEAR_COOKIES, 28},
     .moves = 19,
     .sparkle_chance = Levels::SPARKLE_CHANCE,
     .grid = {
         "K  K  C1 K  K  C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
         "C1 C1 C1 C1 C1 C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
         "K  K  C1 K  K  C1 .  .  .",
     },
     .cookie_layers = {{{0, 0}, 4}, {{0, 2}, 4}, {{0, 5}, 4}, {{0, 7}, 4},
                       {{3, 0}, 3}, {{3, 2}, 3}, {{3, 5}, 3}, {{3, 7}, 3}}},
};

// What any campaign or stand-in level starts from.
Level base(int index, const std::string& name, const std::string& blurb) {
    // Fields not set here keep Level's own defaults. The line clearer chance is set because the
    // catalogue's 0.06 differs from the 0.05 in Level; Authored has no field for it, so it is the
    // same throughout the campaign.
    Level level;
    level.index = index;
    level.name = name;
    level.blurb = blurb;
    level.line_clear_chance = Levels::LINE_CLEAR_CHANCE;
    return level;
}

// The stand-in for an index outside the campaign.
Level fallback(int index) {
    Level level = base(index, "GEN_LEVEL_NAME", "GEN_BLURB_ICE");
    // The target equals ice_count below, so the goal asks for exactly the ice the level requests.
    // With no start grid given, the board is dealt at random and the ice has to come from that
    // count.
    level.goal = {.kind = Goal::CLEAR_ICE, .target = 10};
    level.moves = 20;
    level.ice_count = 10;
    level.rainbow_chance = Levels::RAINBOW_CHANCE;
    return level;
}

}  // namespace

// Only the upper bound is tested here: -1 is below 15 and goes to _authored, whose own range check
// catches it. _endless thus never gets an index under 15, which it relies on for a slot and cycle
// that are not negative.
Level Levels::get_level(int index) const { return index < CAMPAIGN_SIZE ? _authored(index) : _endless(index); }

// Index 15 gives e = 0, which is slot 0 on cycle 0 with its full budget. EndlessLevels::SIZE
// levels later the same slot returns on cycle 1.
Level Levels::_endless(int index) {
    int e = index - CAMPAIGN_SIZE;
    int cycle = e / EndlessLevels::SIZE;
    Level level = EndlessLevels::get_level(e % EndlessLevels::SIZE);
    // One slot serves many indices, so the requested one is written over whatever the slot's
    // record holds.
    level.index = index;
    // Each finished pass costs one move up to the cap: cycles 0, 1, 3 and 50 cut 0, 1, 3 and 3.
    // Without the cap, a high enough index would drive the budget to zero and below.
    level.moves -= std::min(cycle, MAX_PASS_CUT);
    return level;
}

Level Levels::_authored(int index) {
    // Guards the table access below; through get_level only negative indices can fail it. The
    // fallback keeps the bad index in its record.
    if (index < 0 || index >= CAMPAIGN_SIZE) {
        RulesLog::error("Levels._authored: index %d out of authored range", index);
        return fallback(index);
    }
    const Authored& a = CAMPAIGN[index];
    // The blurb key follows the index, so level 4 reads "BLURB_4".
    Level level = base(index, a.name, "BLURB_" + std::to_string(index));
    EndlessPack::fill(level, a.first, a.second, a.moves, a.grid);
    // From here on each field is copied by hand: a field added to Authored has no effect until it
    // gets a line here. These copies also replace Level's defaults, which differ for
    // rainbow_chance.
    level.rainbow_chance = a.rainbow_chance;
    level.sparkle_chance = a.sparkle_chance;
    level.color_count = a.color_count;
    level.spawn_from_top = a.spawn_from_top;
    level.cube_collect = a.cube_collect;
    level.sparkle_initial = a.sparkle_initial;
    level.script_nod_sparkle = a.script_nod_sparkle;
    level.cat_suit = a.cat_suit;
    level.cookie_layers = a.cookie_layers;
    return level;
}

/*
 * Builds the levels of endless slots 40 to 49. A request enters through get_level, which hands the
 * slot number and the SLOTS table to EndlessPack::serve; the table leads to one builder function,
 * and that function describes its board to EndlessPack::slot as a name, two goals, a number and
 * nine rows of nine cells. The builders share no state, so they can be edited one at a time. The
 * goals for cubes, ice and cookies are tallies of the drawing beside them, so a change to a board
 * usually means a change to its goal.
 */
#include "scripts/rules/levels/endless_pack_40.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The cube goal is the number of C cells: two rungs of 5 plus five rows with 2 rail cells each
// give 20. Adding or removing a cell in the drawing means changing that 20 too. The colour goal of
// 38 has no counterpart in the grid, so it can be tuned on its own.
Level ladder() {
    return EndlessPack::slot("LADDER", {Goal::CLEAR_CUBES, 20}, {Goal::COLLECT_COLOR, 38, 2}, 11,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Going down the rows, the cubes number 3, 4, 6, 4 and 6, which makes the goal of 23. The two V
// cells inside the wheels and the V row at the bottom are not part of it.
Level bicycle() {
    return EndlessPack::slot("BICYCLE", {Goal::CLEAR_CUBES, 23}, {Goal::COLLECT_COLOR, 26, 3}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  C1 .  .  .  C1 C1 . ",
                                 ".  .  .  C1 C1 C1 C1 .  . ",
                                 "C1 C1 C1 .  .  .  C1 C1 C1",
                                 "C1 V  C1 .  .  .  C1 V  C1",
                                 "C1 C1 C1 .  .  .  C1 C1 C1",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "V  V  V  V  V  V  V  V  V ",
                             });
}

// Here the cube goal comes second, after the colour goal. It still matches the board: 2 + 4 + 7 =
// 13.
Level nest() {
    return EndlessPack::slot("NEST", {Goal::COLLECT_COLOR, 42, 1}, {Goal::CLEAR_CUBES, 13}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 "C1 C1 .  .  .  .  .  C1 C1",
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Both the outer curve and the short inner bar count toward the cubes: 5 + 2 + 5 + 2 + 2 = 16. The
// block of V cells below is three wide and four high and adds nothing.
Level arc() {
    return EndlessPack::slot("ARC", {Goal::CLEAR_CUBES, 16}, {Goal::COLLECT_COLOR, 20, 4}, 10,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 "C1 .  .  C1 C1 C1 .  .  C1",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 "C1 .  .  V  V  V  .  .  C1",
                                 ".  .  .  V  V  V  .  .  . ",
                                 ".  .  .  V  V  V  .  .  . ",
                                 ".  .  .  V  V  V  .  .  . ",
                             });
}

// The goal counts cells and ignores the digit after the C. Twelve C1, four C2 and one C3 make 17,
// whereas adding up the digits would give 23. Changing a C1 to a C2 therefore leaves the goal as
// it is.
Level compass() {
    return EndlessPack::slot("COMPASS", {Goal::CLEAR_CUBES, 17}, {Goal::COLLECT_COLOR, 47, 0}, 12,
                             {
                                 ".  .  .  .  C2 .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 "C2 C1 C1 .  C3 .  C1 C1 C2",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  C2 .  .  .  . ",
                             });
}

Level chandelier() {
    return EndlessPack::slot("CHANDELIER", {Goal::CLEAR_ICE, 10}, {Goal::COLLECT_COLOR, 24, 4}, 12,
                             {
                                 "V  V  V  V  .  V  V  V  V ",
                                 "V  V  V  V  .  V  V  V  V ",
                                 ".  I  .  .  S  .  .  I  . ",
                                 ".  I  .  .  .  .  .  I  . ",
                                 ".  .  .  I  I  I  .  .  . ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  .  I  .  I  .  V  V ",
                                 "V  V  V  .  I  .  V  V  V ",
                                 "V  V  V  V  .  V  V  V  V ",
                             });
}

// The cable and the cabin are drawn with the same C1 mark, so both belong to the goal: 9 cells
// down to the fourth row, then 4 + 2 + 3 for the rest, 18 in all.
Level cablecar() {
    return EndlessPack::slot("CABLECAR", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 41, 1}, 12,
                             {
                                 "C1 C1 .  .  .  .  .  .  . ",
                                 ".  .  C1 C1 .  .  .  .  . ",
                                 ".  .  .  .  C1 C1 .  .  . ",
                                 ".  .  .  .  C1 .  C1 C1 . ",
                                 ".  .  .  C1 C1 C1 .  .  C1",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

Level coral() {
    return EndlessPack::slot("CORAL", {Goal::CLEAR_ICE, 10}, {Goal::CLEAR_CUBES, 23}, 12,
                             {
                                 ".  I  .  .  I  .  .  I  . ",
                                 ".  I  .  .  I  .  .  I  . ",
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 "I  C1 .  I  C1 .  I  C1 I ",
                                 ".  C1 C1 .  C1 .  C1 C1 . ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                             });
}

Level mosaic() {
    Level level = EndlessPack::slot("MOSAIC", {Goal::CLEAR_COOKIES, 12}, {Goal::CLEAR_ICE, 17}, 14,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  K  K  I  .  I  K  K  . ",
                                        ".  K  K  .  I  .  K  K  . ",
                                        ".  I  .  I  .  I  .  I  . ",
                                        ".  .  I  .  I  .  I  .  . ",
                                        ".  I  .  I  .  I  .  I  . ",
                                        ".  K  K  .  I  .  K  K  . ",
                                        ".  K  K  I  .  I  K  K  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                    });
    // One entry for each K block, keyed by its upper left cell counted from 0, with 3 layers
    // apiece: 4 x 3 = 12, the cookie goal. Moving a block in the drawing means moving its key, and
    // changing a layer count means changing the goal.
    level.cookie_layers = {{{1, 1}, 3}, {{6, 1}, 3}, {{1, 6}, 3}, {{6, 6}, 3}};
    return level;
}

Level fountain() {
    return EndlessPack::slot("FOUNTAIN", {Goal::CLEAR_ICE, 14}, {Goal::COLLECT_COLOR, 55, 0}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  I  .  .  .  I  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  .  N  .  N  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  I  I  I  I  I  I  I  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Position decides the slot: the entry at index i belongs to slot FIRST + i, so slot 46 is index
// 6, cablecar. Reordering the list changes which level a slot gives. ladder comes first and so
// also answers for slots outside the pack.
constexpr EndlessPack::Builder SLOTS[] = {
    ladder, bicycle, nest, arc, compass, chandelier, cablecar, coral, mosaic, fountain,
};
// Stops the build when a builder is added or dropped without a matching change to COUNT. It
// compares sizes only, so two swapped entries or one listed twice would still compile.
static_assert(std::size(SLOTS) == EndlessPack40::COUNT);

}  // namespace

// There is no range check here because serve receives FIRST and the table and deals with a foreign
// slot itself. The text argument names this pack and has to be kept in step with the class by
// hand.
Level EndlessPack40::get_level(int slot) { return EndlessPack::serve("EndlessPack40", FIRST, SLOTS, slot); }

/*
 * Builds the ten boards of endless slots 0 to 9, one per request. A slot number enters at
 * get_level, which passes it with the table SLOTS to EndlessPack::serve; the table's entries are
 * functions that make a Level from a title, two goals, a number and nine rows of nine cells
 * through EndlessPack::slot. Builders that need more than slot takes set further fields on the
 * result before returning it. The builders share no state, so one board can change alone, but its
 * goals, cells and cookie list must be kept in step by hand.
 */
#include "scripts/rules/levels/endless_pack_00.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The cube goal counts C cells, whatever digit they carry: 3 + 2 + 2 + 3 + 3 + 3 + 2 + 2 + 9 from
// top to bottom is 29. The two N cells are not in that sum.
Level snowman() {
    return EndlessPack::slot("SNOWMAN", {Goal::CLEAR_CUBES, 29}, {Goal::COLLECT_COLOR, 24, 3}, 13,
                             {
                                 "V  V  V  C1 C1 C1 V  V  V ",
                                 "V  V  V  C1 .  C1 V  V  V ",
                                 "V  V  C1 .  .  .  C1 V  V ",
                                 "V  C1 .  .  C2 .  .  C1 V ",
                                 "V  C1 .  .  C2 .  .  C1 V ",
                                 "C1 N  .  .  C2 .  .  N  C1",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                             });
}

// Only the middle column holds cubes, in rows 0 to 7, which gives the second goal its 8.
Level butterfly() {
    Level level = EndlessPack::slot("BUTTERFLY", {Goal::CLEAR_COOKIES, 16}, {Goal::CLEAR_CUBES, 8}, 13,
                                    {
                                        "V  .  .  .  C2 .  .  .  V ",
                                        ".  K  K  .  C2 .  K  K  . ",
                                        ".  K  K  .  C2 .  K  K  . ",
                                        ".  .  .  .  C2 .  .  .  . ",
                                        ".  K  K  .  C2 .  K  K  . ",
                                        ".  K  K  .  C2 .  K  K  . ",
                                        ".  .  .  .  C2 .  .  .  . ",
                                        "V  .  .  .  C2 .  .  .  V ",
                                        "V  V  .  .  .  .  .  V  V ",
                                    });
    // An entry is {{column, row}, layers}, counted from 0 at the top left, and names the top left
    // cell of a 2 by 2 block of K. The order matters: {6, 1} is column 6 of row 1, while column 1
    // of row 6 is no K cell. The cookie goal is the sum of the layers, 4 * 4 = 16.
    level.cookie_layers = {{{1, 1}, 4}, {{6, 1}, 4}, {{1, 4}, 4}, {{6, 4}, 4}};
    return level;
}

// The outline of the 7 by 7 square has 24 cubes and that of the inner 3 by 3 square has 8,
// together 32. The R in the centre is not counted.
Level fortress() {
    return EndlessPack::slot("FORTRESS", {Goal::CLEAR_CUBES, 32}, {Goal::COLLECT_COLOR, 24, 0}, 17,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C2 C2 C2 C2 C2 C2 C2 . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  C2 .  C3 C3 C3 .  C2 . ",
                                 ".  C2 .  C3 R  C3 .  C2 . ",
                                 ".  C2 .  C3 C3 C3 .  C2 . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  C2 C2 C2 C2 C2 C2 C2 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Two full rows of nine cubes give 18. They run from edge to edge, so no open cell of the top
// three rows touches the 36 E cells.
Level dam() {
    Level level = EndlessPack::slot("DAM", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 30, 4}, 12,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                        "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                        "E  E  E  E  E  E  E  E  E ",
                                        "E  E  E  E  E  E  E  E  E ",
                                        "E  E  E  E  E  E  E  E  E ",
                                        "E  E  E  E  E  E  E  E  E ",
                                    });
    // slot has no parameter for this flag, so it is set afterwards. DAM is the only board here
    // with E cells and the only one to set it.
    level.spawn_from_top = true;
    return level;
}

// Both goals are of the same kind, so only the third number, the colour, tells them apart. The
// board has 37 open cells, fewer than the 50 pieces the goals add up to.
Level gem() {
    return EndlessPack::slot("GEM", {Goal::COLLECT_COLOR, 25, 2}, {Goal::COLLECT_COLOR, 25, 4}, 16,
                             {
                                 "V  V  V  V  S  V  V  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "S  .  .  .  .  .  .  .  S ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  V  V  S  V  V  V  V ",
                             });
}

Level frost() {
    return EndlessPack::slot("FROST", {Goal::CLEAR_ICE, 20}, {Goal::COLLECT_COLOR, 28, 1}, 14,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  I  I  I  .  .  . ",
                                 ".  I  .  .  F  .  .  I  . ",
                                 ".  I  I  F  .  F  I  I  . ",
                                 ".  I  .  .  F  .  .  I  . ",
                                 ".  .  .  I  I  I  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// 5 + 3 + 1 cubes above the neck and 1 + 3 + 5 below it make 18.
Level hourglass() {
    return EndlessPack::slot("HOURGLASS", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 22, 1}, 12,
                             {
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                                 ".  .  .  C2 C2 C2 .  .  . ",
                                 "V  .  .  .  C2 .  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  .  C1 .  .  .  V ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                             });
}

// The rows with cubes hold 1 + 3 + 2 + 2 + 2 + 4 + 4 = 18; the two N cells are left out.
Level rocket() {
    return EndlessPack::slot("ROCKET", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 27, 0}, 10,
                             {
                                 "V  V  V  .  C2 .  V  V  V ",
                                 "V  V  .  C1 C2 C1 .  V  V ",
                                 "V  V  .  C1 .  C1 .  V  V ",
                                 "V  .  .  C1 .  C1 .  .  V ",
                                 "V  .  .  C1 .  C1 .  .  V ",
                                 ".  .  C1 C1 .  C1 C1 .  . ",
                                 ".  C1 C1 .  .  .  C1 C1 . ",
                                 ".  .  .  N  .  N  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Three bands of two rows hold 4 + 4, 5 + 5 and 4 + 4 cubes, 26 in all.
Level lattice() {
    Level level = EndlessPack::slot("LATTICE", {Goal::CLEAR_CUBES, 26}, {Goal::COLLECT_COLOR, 40, 0}, 12,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  C3 .  C3 .  C3 .  C3 . ",
                                        ".  C3 .  C3 .  C3 .  C3 . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        "C3 .  C3 .  C3 .  C3 .  C3",
                                        "C3 .  C3 .  C3 .  C3 .  C3",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  C3 .  C3 .  C3 .  C3 . ",
                                        ".  C3 .  C3 .  C3 .  C3 . ",
                                    });
    // Replaces the colour count that slot left in the level. The colour goal must name a colour
    // still in play, so look at both when changing either.
    level.color_count = 4;
    return level;
}

// Two rows of five ice cells give 10; the three F among them count once each.
Level jar() {
    return EndlessPack::slot("JAR", {Goal::CLEAR_ICE, 10}, {Goal::COLLECT_COLOR, 22, 2}, 12,
                             {
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  .  I  F  I  F  I  .  V ",
                                 "V  .  I  I  F  I  I  .  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                             });
}

// Position decides the slot: with FIRST at 0, snowman is slot 0 and jar slot 9, so reordering the
// names renumbers the boards.
constexpr EndlessPack::Builder SLOTS[] = {
    snowman, butterfly, fortress, dam, gem, frost, hourglass, rocket, lattice, jar,
};
// SLOTS takes its length from its list, so a missing or extra name stops the build here. Two
// swapped names still pass.
static_assert(std::size(SLOTS) == EndlessPack00::COUNT);

}  // namespace

// The slot goes on unchecked, as serve deals with numbers outside the pack. FIRST ties slot to
// position: slot 3 is position 3, dam.
Level EndlessPack00::get_level(int slot) { return EndlessPack::serve("EndlessPack00", FIRST, SLOTS, slot); }

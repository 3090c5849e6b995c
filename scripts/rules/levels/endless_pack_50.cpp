#include "scripts/rules/levels/endless_pack_50.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The goal of 21 covers every C cell whatever its digit: 1 + 1 for the periscope, 3 C2 cells under
// it, then 7 + 2 + 7 for the hull. Turning the C2 cells into C1 would not alter it.
Level submarine() {
    return EndlessPack::slot("SUBMARINE", {Goal::CLEAR_CUBES, 21}, {Goal::COLLECT_COLOR, 26, 1}, 12,
                             {
                                 "V  V  V  V  V  V  V  V  V ",
                                 ".  .  .  .  .  C1 .  .  . ",
                                 ".  .  .  .  .  C1 .  .  . ",
                                 ".  .  .  C2 C2 C2 .  .  . ",
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The strings are easiest to check by column: 6, 5, 4 and 3 ice cells from left to right, together
// the goal of 18. Lengthening a string by one cell raises the goal by one.
Level harp() {
    return EndlessPack::slot("HARP", {Goal::CLEAR_ICE, 18}, {Goal::COLLECT_COLOR, 32, 3}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  I  .  .  .  .  .  .  . ",
                                 ".  I  .  I  .  .  .  .  . ",
                                 ".  I  .  I  .  I  .  .  . ",
                                 ".  I  .  I  .  I  .  I  . ",
                                 ".  I  .  I  .  I  .  I  . ",
                                 ".  I  .  I  .  I  .  I  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The ice is mirrored around the S in the centre, so a change to one cell off the middle lines
// usually needs three more to keep the pattern. The tally is 2 + 1 + 2 + 2 + 2 + 1 + 2 = 12,
// without the S.
Level kaleidoscope() {
    return EndlessPack::slot("KALEIDOSCOPE", {Goal::CLEAR_ICE, 12}, {Goal::COLLECT_COLOR, 38, 2}, 12,
                             {
                                 "I  .  .  .  .  .  .  .  I ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  I  .  .  .  I  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  I  .  .  S  .  .  I  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  I  .  .  .  I  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 "I  .  .  .  .  .  .  .  I ",
                             });
}

// All the cubes here are C2, yet each one counts once: 2 + 3 + 2 + 3 + 2 = 12, not 24.
Level spider() {
    return EndlessPack::slot("SPIDER", {Goal::CLEAR_CUBES, 12}, {Goal::COLLECT_COLOR, 22, 4}, 11,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  C2 .  C2 .  C2 .  . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  .  C2 .  C2 .  C2 .  . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Only the second goal depends on the board: eight rows of two ice cells make 16. The first, a
// total of 150, is more than the 81 cells of the grid, so it cannot be met by clearing each cell
// just once.
Level avalanche() {
    return EndlessPack::slot("AVALANCHE", {Goal::CLEAR_TOTAL, 150}, {Goal::CLEAR_ICE, 16}, 12,
                             {
                                 "I  I  .  .  .  .  .  .  . ",
                                 ".  I  I  .  .  .  .  .  . ",
                                 ".  .  I  I  .  .  .  .  . ",
                                 ".  .  .  I  I  .  .  .  . ",
                                 ".  .  .  .  I  I  .  .  . ",
                                 ".  .  .  .  .  I  I  .  . ",
                                 ".  .  .  .  .  .  I  I  . ",
                                 ".  .  .  .  .  .  .  I  I ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The branches widen downward with 2 + 2 + 2 + 6 + 3 cubes, the goal of 15. The V cells shape the
// outline, and the S sits in the one gap they leave in the top row. Neither mark enters the count.
Level tree() {
    return EndlessPack::slot("TREE", {Goal::CLEAR_CUBES, 15}, {Goal::COLLECT_COLOR, 26, 0}, 12,
                             {
                                 "V  V  V  V  S  V  V  V  V ",
                                 "V  V  V  C1 .  C1 V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  C1 .  .  .  C1 V  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  C1 .  .  .  .  .  C1 V ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 C1 C1 .  .  .  C1 C1 C1",
                                 "V  V  V  C1 C1 C1 V  V  V ",
                             });
}

// The cube goal is second here: 3 + 8 + 4 = 15. The V in the middle of the ring is not a cube,
// which is why the long row gives 8 and not 9.
Level key() {
    return EndlessPack::slot("KEY", {Goal::COLLECT_COLOR, 22, 2}, {Goal::CLEAR_CUBES, 15}, 12,
                             {
                                 "V  V  V  V  V  V  V  V  V ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 C1 C1 .  .  .  .  .  . ",
                                 "C1 V  C1 C1 C1 C1 C1 C1 C1",
                                 "C1 C1 C1 .  .  .  .  C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "V  V  V  V  V  V  V  V  V ",
                             });
}

// The ice forms a single line across the board with one cell in each column, so the goal equals
// the board's width of 9. An extra crest cell would break that match and need a higher goal.
Level wave() {
    return EndlessPack::slot("WAVE", {Goal::CLEAR_ICE, 9}, {Goal::COLLECT_COLOR, 36, 3}, 11,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  I  I  .  .  .  I  I  . ",
                                 "I  .  .  I  .  I  .  .  I ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Sixteen C2 cells and the C3 at the hub give the goal of 17. The hub counts as one cell like the
// others, despite its higher digit.
Level gear() {
    return EndlessPack::slot("GEAR", {Goal::CLEAR_CUBES, 17}, {Goal::COLLECT_COLOR, 20, 1}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  C2 .  .  .  . ",
                                 ".  .  C2 .  C2 .  C2 .  . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  C2 C2 .  C3 .  C2 C2 . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  .  C2 .  C2 .  C2 .  . ",
                                 ".  .  .  .  C2 .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The crossbar gives 9 cubes and the three bars add 4 each, two above it and two below, so 9 + 12
// = 21. The N cells under the outer bars are outside the goal.
Level portcullis() {
    return EndlessPack::slot("PORTCULLIS", {Goal::CLEAR_CUBES, 21}, {Goal::COLLECT_COLOR, 53, 3}, 12,
                             {
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 ".  N  .  .  .  .  .  N  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The order is the slot numbering: index 0 is slot 50 and index 9 is slot 59, so slot 54 gives
// avalanche. Replacing a level in place keeps the other slots unchanged, while inserting one
// shifts those after it. The table and the builders are local to this file, so another pack can
// reuse the same names.
constexpr EndlessPack::Builder SLOTS[] = {
    submarine, harp, kaleidoscope, spider, avalanche, tree, key, wave, gear, portcullis,
};
// Ties the table to the COUNT published in the header, so a list of nine or eleven builders fails
// at compile time. The order of the entries is not covered and has to be checked by eye.
static_assert(std::size(SLOTS) == EndlessPack50::COUNT);

}  // namespace

// Passing FIRST lets serve turn the global slot number into a table position, for example 57 - 50
// = 7 for wave. A slot outside 50 to 59 is logged and answered with submarine, so the caller gets
// a level in that case too.
Level EndlessPack50::get_level(int slot) { return EndlessPack::serve("EndlessPack50", FIRST, SLOTS, slot); }

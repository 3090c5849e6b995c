/*
 * Supplies the boards of endless slots 10 to 19. Control runs from get_level through
 * EndlessPack::serve to one function in SLOTS, and that function gets its Level from
 * EndlessPack::slot, by value, so a caller may change what it receives without touching later
 * requests. VAULT and STAIRCASE alter fields of the Level after slot returns; the other boards are
 * complete as slot makes them. The numbers in the goals are typed by hand beside the drawing they
 * belong to, so an edit to cells or cookie layers has to be carried over to the goal.
 */
#include "scripts/rules/levels/endless_pack_10.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// All 17 cubes are C2, and a C2 adds one to the goal, not two: the rows hold 3 + 2 + 4 + 2 + 4 +
// 2.
Level ladybug() {
    return EndlessPack::slot("LADYBUG", {Goal::CLEAR_CUBES, 17}, {Goal::COLLECT_COLOR, 26, 3}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  C2 C2 C2 .  .  . ",
                                 ".  .  C2 .  .  .  C2 .  . ",
                                 ".  C2 .  C2 .  C2 .  C2 . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  C2 .  C2 .  C2 .  C2 . ",
                                 ".  .  C2 .  .  .  C2 .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The wall is four cubes along the top and seven more down its left side, 11 in all. With the
// right and bottom edges of the board it closes off the 21 E cells, so taking a cube out of the
// drawing opens the enclosure as well as lowering the count.
Level vault() {
    Level level = EndlessPack::slot("VAULT", {Goal::COLLECT_COLOR, 46, 3}, {Goal::CLEAR_CUBES, 11}, 14,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  .  .  C1 C1 C1 C1",
                                        ".  .  .  .  .  C1 E  E  E ",
                                        ".  .  .  .  .  C1 E  E  E ",
                                        ".  .  .  .  .  C1 E  E  E ",
                                        ".  .  .  .  .  C1 E  E  E ",
                                        ".  .  .  .  .  C1 E  E  E ",
                                        ".  .  .  .  .  C1 E  E  E ",
                                        ".  .  .  .  .  C1 E  E  E ",
                                    });
    // Set on the finished Level, as slot takes no such argument. The wall with E cells behind it
    // is paired with this flag in DAM too, so keep the flag if the drawing is reused.
    level.spawn_from_top = true;
    return level;
}

Level bolt() {
    return EndlessPack::slot("BOLT", {Goal::CLEAR_ICE, 19}, {Goal::COLLECT_COLOR, 24, 4}, 12,
                             {
                                 ".  .  .  .  .  I  I  .  . ",
                                 ".  .  .  .  I  I  .  .  . ",
                                 ".  .  .  I  F  .  .  .  . ",
                                 ".  .  I  F  F  F  I  .  . ",
                                 ".  .  .  .  F  I  .  .  . ",
                                 ".  .  .  F  I  .  .  .  . ",
                                 ".  .  I  I  .  .  .  .  . ",
                                 ".  I  I  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The blocks step down the diagonal and touch only at their corners, so no two of them share a
// cell.
Level staircase() {
    Level level = EndlessPack::slot("STAIRCASE", {Goal::CLEAR_COOKIES, 24}, {Goal::COLLECT_COLOR, 70, 1}, 13,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  K  K  .  .  .  .  .  . ",
                                        ".  K  K  .  .  .  .  .  . ",
                                        ".  .  .  K  K  .  .  .  . ",
                                        ".  .  .  K  K  .  .  .  . ",
                                        ".  .  .  .  .  K  K  .  . ",
                                        ".  .  .  .  .  K  K  .  . ",
                                        ".  .  .  .  .  .  .  K  K ",
                                        ".  .  .  .  .  .  .  K  K ",
                                    });
    // This has to come after slot, which returns a whole Level and would otherwise supply the
    // value. The second goal needs colour 1 to remain among the four.
    level.color_count = 4;
    // The goal of 24 is the sum of the layers, 4 * 6, and not the number of K cells, which is 16.
    // The last block starts at column 7, row 7 and covers 7 and 8 both ways; 7 is the highest
    // start that keeps a 2 by 2 block on a board of nine.
    level.cookie_layers = {{{1, 1}, 6}, {{3, 3}, 6}, {{5, 5}, 6}, {{7, 7}, 6}};
    return level;
}

// Three C2 at the top and twelve C1 below make 15. The cube in the middle of rows 6 and 7 belongs
// to both shaft and arms, but counts once per row.
Level anchor() {
    return EndlessPack::slot("ANCHOR", {Goal::CLEAR_CUBES, 15}, {Goal::COLLECT_COLOR, 22, 2}, 12,
                             {
                                 "V  V  V  C2 C2 C2 V  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 "V  .  .  C1 C1 C1 .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                             });
}

// The engine and the wagons behind it hold 1 + 2 + 7 + 3 = 13 cubes. Here the colour goal comes
// first and the cube goal second; both places accept either kind.
Level train() {
    return EndlessPack::slot("TRAIN", {Goal::COLLECT_COLOR, 38, 0}, {Goal::CLEAR_CUBES, 13}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C1 .  .  .  .  .  .  . ",
                                 ".  C1 C1 .  .  .  .  .  . ",
                                 "C1 C1 C1 .  C1 C1 .  C1 C1",
                                 ".  C1 .  .  C1 .  .  C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Column 4 is open from below the S down to row 6 and ends on a cube in row 7. The cubes add up to
// 2 + 2 + 2 + 4 + 6 + 7 = 23, and the S is not one of them.
Level volcano() {
    return EndlessPack::slot("VOLCANO", {Goal::CLEAR_CUBES, 23}, {Goal::COLLECT_COLOR, 22, 4}, 12,
                             {
                                 "V  V  V  .  S  .  V  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  .  C1 .  C1 .  V  V ",
                                 "V  .  .  C1 .  C1 .  .  V ",
                                 "V  .  .  C1 .  C1 .  .  V ",
                                 ".  .  C1 C2 .  C2 C1 .  . ",
                                 ".  C1 C2 C1 .  C1 C2 C1 . ",
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The C2 squares look like cookie blocks, but they are eight single cubes and need no
// cookie_layers entry. With the eight C1 around them they make 16.
Level owl() {
    return EndlessPack::slot("OWL", {Goal::CLEAR_CUBES, 16}, {Goal::COLLECT_COLOR, 28, 1}, 12,
                             {
                                 "C1 V  V  V  V  V  V  V  C1",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C2 C2 .  .  .  C2 C2 . ",
                                 ".  C2 C2 .  .  .  C2 C2 . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  C1 .  .  .  C1 V  V ",
                             });
}

// Nine cubes form the deck, four stand in the row beneath it and two in each of the next three
// rows: 9 + 4 + 6 = 19.
Level bridge() {
    return EndlessPack::slot("BRIDGE", {Goal::CLEAR_CUBES, 19}, {Goal::COLLECT_COLOR, 28, 2}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                 "C2 C1 .  .  .  .  .  C1 C2",
                                 "C2 .  .  .  .  .  .  .  C2",
                                 "C2 .  .  .  .  .  .  .  C2",
                                 "C2 .  .  .  .  .  .  .  C2",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Only the basket has cubes, two above three, hence the 5.
Level balloon() {
    return EndlessPack::slot("BALLOON", {Goal::COLLECT_COLOR, 26, 4}, {Goal::CLEAR_CUBES, 5}, 12,
                             {
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  V  C1 .  C1 V  V  V ",
                                 "V  V  V  C1 C1 C1 V  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                             });
}

// The list order is the slot order, starting at FIRST: ladybug is slot 10, balloon slot 19. To
// replace a board, put the new function in the old one's place so that its neighbours keep their
// numbers.
constexpr EndlessPack::Builder SLOTS[] = {
    ladybug, vault, bolt, staircase, anchor, train, volcano, owl, bridge, balloon,
};
// Checked at compile time because the array length is deduced from the names, and a short list
// would leave the last slots of the pack without a board.
static_assert(std::size(SLOTS) == EndlessPack10::COUNT);

}  // namespace

// Takes the endless slot number, not a position from 0 to 9. FIRST is passed along to bridge the
// two: 13 is 3 past FIRST and means staircase.
Level EndlessPack10::get_level(int slot) { return EndlessPack::serve("EndlessPack10", FIRST, SLOTS, slot); }

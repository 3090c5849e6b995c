/*
 * Provides the boards of endless slots 30 to 39. The way in is get_level; it leaves the choice to
 * EndlessPack::serve, which works on the function table SLOTS, and the chosen function describes
 * its board to EndlessPack::slot. Everything but get_level sits in an unnamed namespace, which is
 * why SLOTS and the builders can't clash with those of the other packs. Four boards here have two
 * clearing goals and no colour goal, so both of their numbers depend on the drawing or the cookie
 * layers.
 */
#include "scripts/rules/levels/endless_pack_30.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The nine cubes of the centre square are the whole second goal. The cookie blocks touch that
// square only at its corners, so the two goals have no cell in common.
Level dice() {
    Level level = EndlessPack::slot("DICE", {Goal::CLEAR_COOKIES, 16}, {Goal::CLEAR_CUBES, 9}, 14,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  K  K  .  .  .  K  K  . ",
                                        ".  K  K  .  .  .  K  K  . ",
                                        ".  .  .  C1 C1 C1 .  .  . ",
                                        ".  .  .  C1 C1 C1 .  .  . ",
                                        ".  .  .  C1 C1 C1 .  .  . ",
                                        ".  K  K  .  .  .  K  K  . ",
                                        ".  K  K  .  .  .  K  K  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                    });
    // Blocks are given by their top left cell, so the right-hand ones start at column 6 and cover
    // 6 and 7, leaving column 8 free. 4 blocks * 4 layers = 16; raising one block to 5 layers
    // would need a goal of 17.
    level.cookie_layers = {{{1, 1}, 4}, {{6, 1}, 4}, {{1, 6}, 4}, {{6, 6}, 4}};
    return level;
}

// One ice cell above, two beside and one below the centre give 4. The centre itself is open.
Level kite() {
    return EndlessPack::slot("KITE", {Goal::CLEAR_ICE, 4}, {Goal::COLLECT_COLOR, 20, 1}, 10,
                             {
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                             });
}

// Three spots and a rim of seven make the 10 cubes. The rim fills row 3 except for the open cell
// at either end.
Level mushroom() {
    return EndlessPack::slot("MUSHROOM", {Goal::CLEAR_CUBES, 10}, {Goal::COLLECT_COLOR, 22, 4}, 12,
                             {
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  C1 .  C1 .  C1 .  V ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                             });
}

// Nine cubes in the full row, then two rows with a group of two and a group of three: 9 + 5 + 5 =
// 19. The C2 count the same as the C1 above them.
Level piano() {
    return EndlessPack::slot("PIANO", {Goal::CLEAR_CUBES, 19}, {Goal::COLLECT_COLOR, 28, 3}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                 ".  C2 C2 .  C2 C2 C2 .  . ",
                                 ".  C2 C2 .  C2 C2 C2 .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

Level glacier() {
    return EndlessPack::slot("GLACIER", {Goal::CLEAR_ICE, 15}, {Goal::CLEAR_CUBES, 14}, 13,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  I  C2 I  .  .  . ",
                                 ".  .  I  C1 C2 C1 I  .  . ",
                                 "I  I  C1 C2 C1 C2 C1 I  I ",
                                 "I  C1 C1 .  C1 .  C1 C1 I ",
                                 "I  .  .  .  .  .  .  .  I ",
                                 "I  .  .  .  .  .  .  .  I ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Ice takes 2 + 6 + 4 + 9 = 21 cells. The cubes are the two beside the R, three in the row below,
// two in each of the next four rows and four at the foot: 2 + 3 + 8 + 4 = 17. The R belongs to
// neither goal.
Level lighthouse() {
    return EndlessPack::slot("LIGHTHOUSE", {Goal::CLEAR_ICE, 21}, {Goal::CLEAR_CUBES, 17}, 12,
                             {
                                 "I  .  .  .  .  .  .  .  I ",
                                 "I  I  I  C1 R  C1 I  I  I ",
                                 ".  .  .  C2 C2 C2 .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 "I  I  C1 C1 .  C1 C1 I  I ",
                                 "I  I  I  I  I  I  I  I  I ",
                             });
}

// Ears, eyes, whiskers with nose, and mouth hold 2 + 2 + 5 + 2 = 11 cubes.
Level cat() {
    return EndlessPack::slot("CAT", {Goal::CLEAR_CUBES, 11}, {Goal::COLLECT_COLOR, 37, 0}, 13,
                             {
                                 ".  .  V  V  V  V  V  .  . ",
                                 ".  C1 .  V  V  V  .  C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 C1 .  .  C1 .  .  C1 C1",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                             });
}

// Two full rows of nine cubes, the first and the last, make the 18.
Level abacus() {
    Level level = EndlessPack::slot("ABACUS", {Goal::CLEAR_COOKIES, 16}, {Goal::CLEAR_CUBES, 18}, 14,
                                    {
                                        "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                        ".  .  .  .  .  .  .  .  . ",
                                        "K  K  .  .  .  .  K  K  . ",
                                        "K  K  .  .  .  .  K  K  . ",
                                        ".  .  .  K  K  .  .  .  . ",
                                        ".  .  .  K  K  .  .  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                    });
    // Layers may differ from block to block, so the goal has to be added up and not multiplied: 5
    // + 5 + 6 = 16. The third block starts at row 4, directly under the rows 2 and 3 of the
    // others, and shares no column with them.
    level.cookie_layers = {{{0, 2}, 5}, {{6, 2}, 5}, {{3, 4}, 6}};
    return level;
}

// The spiral has 4 + 2 + 4 + 3 + 2 + 4 = 19 ice cells. The R in the centre looks like part of the
// curl but is not counted.
Level whirlpool() {
    return EndlessPack::slot("WHIRLPOOL", {Goal::CLEAR_ICE, 19}, {Goal::COLLECT_COLOR, 63, 2}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  I  I  I  I  .  .  . ",
                                 ".  I  .  .  .  .  I  .  . ",
                                 ".  I  .  I  I  .  .  I  . ",
                                 ".  I  .  .  R  I  .  I  . ",
                                 ".  .  I  .  .  .  .  I  . ",
                                 ".  .  .  I  I  I  I  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The C3 at the tip counts once, as do the two cubes in each of the next three rows and the nine
// of the base: 1 + 6 + 9 = 16.
Level pyramid() {
    return EndlessPack::slot("PYRAMID", {Goal::CLEAR_CUBES, 16}, {Goal::COLLECT_COLOR, 28, 1}, 12,
                             {
                                 "V  V  V  V  V  V  V  V  V ",
                                 "V  V  V  V  .  V  V  V  V ",
                                 "V  V  V  .  C3 .  V  V  V ",
                                 "V  V  .  C1 .  C1 .  V  V ",
                                 "V  .  C1 .  .  .  C1 .  V ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Slot numbers are nowhere written beside the names; they follow from the place in this list, dice
// at 30 up to pyramid at 39. A name inserted in the middle would shift all that come after it.
constexpr EndlessPack::Builder SLOTS[] = {
    dice, kite, mushroom, piano, glacier, lighthouse, cat, abacus, whirlpool, pyramid,
};
// The header promises COUNT slots and this list must deliver them, so the two are compared while
// compiling and not when a slot is asked for.
static_assert(std::size(SLOTS) == EndlessPack30::COUNT);

}  // namespace

// Calls serve anew on each request and keeps nothing itself. A slot of 37 lies 7 past FIRST and
// means abacus; the name in quotes is plain text, so a rename of the class has to be repeated
// there.
Level EndlessPack30::get_level(int slot) { return EndlessPack::serve("EndlessPack30", FIRST, SLOTS, slot); }

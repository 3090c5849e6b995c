/*
 * Makes the boards of endless slots 20 to 29 on demand. get_level gives EndlessPack::serve the
 * table SLOTS and the wanted number, and the builder found there calls EndlessPack::slot with
 * title, goals and drawing. Three of the boards go on to set a field that slot has no argument
 * for: cookie layers, cube_collect or the starting sparkles. The drawings are plain text that the
 * compiler does not look into, so a wrong cell or a goal that no longer fits its board still
 * builds; only the length of the table is checked here.
 */
#include "scripts/rules/levels/endless_pack_20.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// Two diagonals of nine cubes cross in the centre cell, which counts once: 9 + 9 - 1 = 17.
Level windmill() {
    return EndlessPack::slot("WINDMILL", {Goal::CLEAR_CUBES, 17}, {Goal::COLLECT_COLOR, 50, 0}, 12,
                             {
                                 "C1 .  .  .  .  .  .  .  C1",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 "C1 .  .  .  .  .  .  .  C1",
                             });
}

// Three ice cells on top, two in each of the next five rows, then two F and a last row of I, F, I:
// 3 + 10 + 2 + 3 = 18. The three F are part of the goal.
Level waterfall() {
    return EndlessPack::slot("WATERFALL", {Goal::CLEAR_ICE, 18}, {Goal::COLLECT_COLOR, 26, 1}, 12,
                             {
                                 ".  .  .  I  I  I  .  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  .  I  .  I  .  .  . ",
                                 ".  .  F  .  .  .  F  .  . ",
                                 ".  I  .  .  F  .  .  I  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Three cubes on the tips and nine in the band make 12; the S is not counted. The band fills row 4
// from edge to edge, so it parts the open cells above from those below until a cube in it is
// cleared.
Level crown() {
    return EndlessPack::slot("CROWN", {Goal::CLEAR_CUBES, 12}, {Goal::COLLECT_COLOR, 22, 3}, 12,
                             {
                                 "C1 V  V  V  C1 V  V  V  C1",
                                 ".  .  V  .  .  .  V  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  S  .  .  .  . ",
                                 "C1 C1 C2 C1 C2 C1 C2 C1 C1",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The cells of a row are padded to the same width, one-letter codes with a blank, so that columns
// line up. That makes it possible to read a block's column straight from the drawing when filling
// in the list below.
Level beehive() {
    Level level = EndlessPack::slot("BEEHIVE", {Goal::CLEAR_COOKIES, 18}, {Goal::COLLECT_COLOR, 38, 2}, 13,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  K  K  .  K  K  .  . ",
                                        ".  .  K  K  .  K  K  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        "K  K  .  K  K  .  K  K  . ",
                                        "K  K  .  K  K  .  K  K  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  K  K  .  .  .  . ",
                                        ".  .  .  K  K  .  .  .  . ",
                                    });
    // The six entries match the six K blocks, listed row by row from the left. With 3 layers each
    // they add up to the goal, 6 * 3 = 18, although the drawing shows 24 K cells. Moving a block
    // means changing its four K cells and its entry together, as nothing here derives one from the
    // other.
    level.cookie_layers = {{{2, 1}, 3}, {{5, 1}, 3}, {{0, 4}, 3}, {{3, 4}, 3}, {{6, 4}, 3}, {{3, 7}, 3}};
    return level;
}

// The diamond of 12 C1 surrounds four C2 and a single C3 in the centre. The goal counts them
// alike, 12 + 4 + 1 = 17, so a change of digit does not alter it.
Level bullseye() {
    return EndlessPack::slot("BULLSEYE", {Goal::CLEAR_CUBES, 17}, {Goal::COLLECT_COLOR, 28, 4}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  C1 .  C2 .  C1 .  . ",
                                 ".  C1 .  C2 C3 C2 .  C1 . ",
                                 ".  .  C1 .  C2 .  C1 .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The mast gives four cubes, the row below it seven and the last pair two, which makes 13.
Level ship() {
    return EndlessPack::slot("SHIP", {Goal::CLEAR_CUBES, 13}, {Goal::COLLECT_COLOR, 20, 0}, 12,
                             {
                                 "V  V  V  V  .  V  V  V  V ",
                                 "V  V  V  .  C2 .  V  V  V ",
                                 "V  V  .  .  C2 .  .  V  V ",
                                 "V  .  .  .  C2 .  .  .  V ",
                                 ".  .  .  .  C2 .  .  .  . ",
                                 "C2 C2 .  C2 C2 C2 .  C2 C2",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The second goal collects colour 0, and the flag set below applies to this board alone in the
// pack.
Level maze() {
    Level level = EndlessPack::slot("MAZE", {Goal::CLEAR_CUBES, 20}, {Goal::COLLECT_COLOR, 42, 0}, 12,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  C1 C1 C1 .  C1 C1 C2 . ",
                                        ".  C1 .  .  .  .  .  C1 . ",
                                        ".  C1 .  C2 C1 C2 .  C1 . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  C1 .  C2 C1 C2 .  C1 . ",
                                        ".  C1 .  .  .  .  .  C1 . ",
                                        ".  C2 C1 C1 .  C1 C1 C1 . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                    });
    // Set after slot has returned, since the call has no place for it. Any copy of this board made
    // from the slot call alone would lose the flag.
    level.cube_collect = true;
    return level;
}

// The shell has 3 + 2 + 2 + 3 cubes. The single C2 at the right edge of row 4 is the eleventh, so
// it must stay in the drawing for the goal of 11 to fit.
Level turtle() {
    return EndlessPack::slot("TURTLE", {Goal::CLEAR_CUBES, 11}, {Goal::COLLECT_COLOR, 24, 2}, 12,
                             {
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  C2 C2 C2 .  .  V ",
                                 ".  .  C2 .  .  .  C2 .  . ",
                                 ".  .  .  .  .  .  .  .  C2",
                                 ".  .  C2 .  .  .  C2 .  . ",
                                 "V  .  .  C2 C2 C2 .  .  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                             });
}

// The ice forms a ring of 3 + 2 + 2 + 3 = 10 cells. The S inside it is not ice and adds nothing.
Level lantern() {
    return EndlessPack::slot("LANTERN", {Goal::COLLECT_COLOR, 21, 3}, {Goal::CLEAR_ICE, 10}, 12,
                             {
                                 "V  V  V  .  .  .  V  V  V ",
                                 "V  V  V  .  V  .  V  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  I  I  I  .  .  V ",
                                 "V  .  I  .  S  .  I  .  V ",
                                 "V  .  I  .  .  .  I  .  V ",
                                 "V  .  .  I  I  I  .  .  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  V  V  .  .  .  V  V  V ",
                             });
}

// Each of the nine rows has two ice cells, so the goal is 9 * 2 = 18. When moving one, keep the
// total rather than the pattern.
Level meteors() {
    Level level = EndlessPack::slot("METEORS", {Goal::CLEAR_ICE, 18}, {Goal::COLLECT_COLOR, 34, 2}, 12,
                                    {
                                        "I  .  .  .  I  .  .  .  . ",
                                        ".  I  .  .  .  I  .  .  . ",
                                        ".  .  I  .  .  .  I  .  . ",
                                        ".  .  .  I  .  .  .  I  . ",
                                        "I  .  .  .  .  .  .  .  I ",
                                        ".  I  .  .  I  .  .  .  . ",
                                        ".  .  I  .  .  I  .  .  . ",
                                        ".  .  .  I  .  .  I  .  . ",
                                        ".  .  .  .  I  .  .  I  . ",
                                    });
    // Changes only this Level. The value is given per board, and the other builders of the pack
    // leave it as slot made it.
    level.sparkle_initial = 3;
    return level;
}

// The table stores function pointers and is constexpr, so setting it up runs no builder. windmill
// answers to slot 20 and meteors to slot 29.
constexpr EndlessPack::Builder SLOTS[] = {
    windmill, waterfall, crown, beehive, bullseye, ship, maze, turtle, lantern, meteors,
};
// A name added without raising COUNT fails here, as does a name removed without lowering it.
static_assert(std::size(SLOTS) == EndlessPack20::COUNT);

}  // namespace

// SLOTS is passed as an array, not with a separate length. Slot 25 is 5 past FIRST, which is ship,
// the sixth name.
Level EndlessPack20::get_level(int slot) { return EndlessPack::serve("EndlessPack20", FIRST, SLOTS, slot); }

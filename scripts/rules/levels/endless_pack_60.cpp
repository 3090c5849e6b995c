/*
 * Holds the boards of endless slots 60 to 69 and hands them out one at a time. get_level gives the
 * slot and the SLOTS table to EndlessPack::serve, which answers with the level of the matching
 * builder. Eight builders return the result of EndlessPack::slot directly; catacombs and quarry
 * first keep it in a local variable and switch on one more field that the slot call has no
 * argument for. The grids use two characters per cell and a space between cells, which makes each
 * row 26 characters long.
 */
#include "scripts/rules/levels/endless_pack_60.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The cube goal is 9 + 2 + 2 + 6 = 19, with the C2 pillars counted once per cell. The E cells fill
// the rest of the lower five rows and are no part of the goal; they are a different mark from the
// dot used in the upper rows.
Level catacombs() {
    Level level = EndlessPack::slot("CATACOMBS", {Goal::CLEAR_CUBES, 19}, {Goal::COLLECT_COLOR, 67, 3}, 15,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                        "E  E  C2 E  E  E  C2 E  E ",
                                        "E  E  C2 E  E  E  C2 E  E ",
                                        "C1 C1 C1 E  E  E  C1 C1 C1",
                                        "E  E  E  E  E  E  E  E  E ",
                                        "E  E  E  E  E  E  E  E  E ",
                                    });
    // This has to come after the slot call, since the field belongs to the finished level. It is
    // set in this builder alone within the pack, so copying the drawing to a new level without
    // this line would lose it.
    level.spawn_from_top = true;
    return level;
}

// Each hanging line of ice ends in an N. The goal counts the ice only, 7 + 4 + 2 = 13, so the four
// N cells can be moved without touching it, as long as they do not replace an I.
Level chimes() {
    return EndlessPack::slot("CHIMES", {Goal::CLEAR_ICE, 13}, {Goal::COLLECT_COLOR, 51, 4}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  I  I  I  I  I  I  I  . ",
                                 ".  I  .  I  .  I  .  I  . ",
                                 ".  N  .  I  .  I  .  N  . ",
                                 ".  .  .  N  .  N  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// Each of the three R cells has a C1 on all four sides, which gives 3 x 4 = 12 cubes, the goal.
// The R cells are not counted. Moving one R means moving its four neighbours with it to keep the
// pattern.
Level prism() {
    return EndlessPack::slot("PRISM", {Goal::CLEAR_CUBES, 12}, {Goal::COLLECT_COLOR, 70, 2}, 11,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 R  C1 .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 "C1 R  C1 .  .  .  C1 R  C1",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The board is made of six blocks of two by two C2 cells, with the middle pair shifted two columns
// to the right. The level is kept in a variable because one field is still to be set before it is
// returned.
Level quarry() {
    Level level = EndlessPack::slot("QUARRY", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 34, 1}, 13,
                                    {
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  C2 C2 .  .  C2 C2 .  . ",
                                        ".  C2 C2 .  .  C2 C2 .  . ",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  .  .  C2 C2 .  .  C2 C2",
                                        ".  .  .  C2 C2 .  .  C2 C2",
                                        ".  .  .  .  .  .  .  .  . ",
                                        ".  C2 C2 .  .  C2 C2 .  . ",
                                        ".  C2 C2 .  .  C2 C2 .  . ",
                                    });
    // Set on the finished level, as the slot call takes only the name, goals, number and rows. The
    // other builders in this pack leave the field as slot returned it.
    level.cube_collect = true;
    return level;
}

// Two goals share this drawing. The runner gives 8 + 2 = 10 ice cells, and the sleigh above it
// gives 3 + 6 + 7 + 2 = 18 cubes. The last dot in the long runner row is deliberate to the count:
// filling it would make the ice 11.
Level sleigh() {
    return EndlessPack::slot("SLEIGH", {Goal::CLEAR_ICE, 10}, {Goal::CLEAR_CUBES, 18}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C1 .  .  .  C1 .  .  C1 . ",
                                 "C1 C1 .  C1 C1 C1 .  C1 . ",
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 "I  I  I  I  I  I  I  I  . ",
                                 "I  .  .  .  .  .  .  .  I ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The dome has 3 + 5 x 2 = 13 ice cells and the floor 9, together 22. The cubes at the entrance
// add up to 1 + 2 + 8 = 11. The single dot in the cube row is the doorway and keeps that row at 8.
Level igloo() {
    return EndlessPack::slot("IGLOO", {Goal::CLEAR_ICE, 22}, {Goal::CLEAR_CUBES, 11}, 15,
                             {
                                 "V  V  V  V  V  V  V  V  V ",
                                 "V  V  V  I  I  I  V  V  V ",
                                 "V  V  I  .  .  .  I  V  V ",
                                 "V  I  .  .  .  .  .  I  V ",
                                 ".  I  .  .  .  .  .  I  . ",
                                 ".  I  .  .  C1 .  .  I  . ",
                                 ".  I  .  C1 .  C1 .  I  . ",
                                 "C1 C1 C1 C1 .  C1 C1 C1 C1",
                                 "I  I  I  I  I  I  I  I  I ",
                             });
}

// Three staggered rows of 5, 4 and 3 ice cells make the goal of 12. The lower five rows are left
// as dots.
Level peacock() {
    return EndlessPack::slot("PEACOCK", {Goal::CLEAR_ICE, 12}, {Goal::COLLECT_COLOR, 41, 1}, 12,
                             {
                                 "I  .  I  .  I  .  I  .  I ",
                                 ".  I  .  I  .  I  .  I  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  I  .  I  .  I  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The top bar has 7 cubes and the seven rows below have 2 each, so 7 + 14 = 21. Those rows
// alternate between two layouts, and a row added or removed changes the goal by 2.
Level loom() {
    return EndlessPack::slot("LOOM", {Goal::CLEAR_CUBES, 21}, {Goal::COLLECT_COLOR, 45, 0}, 12,
                             {
                                 ".  C1 C1 C1 C1 C1 C1 C1 . ",
                                 ".  C1 .  .  .  C1 .  .  . ",
                                 ".  .  .  C1 .  .  .  C1 . ",
                                 ".  C1 .  .  .  C1 .  .  . ",
                                 ".  .  .  C1 .  .  .  C1 . ",
                                 ".  C1 .  .  .  C1 .  .  . ",
                                 ".  .  .  C1 .  .  .  C1 . ",
                                 ".  C1 .  .  .  C1 .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The walls hold twelve C1 and eight C2 cells, the cube goal of 20. The ice on the canyon floor is
// the second goal, 3 + 1 = 4.
Level canyon() {
    return EndlessPack::slot("CANYON", {Goal::CLEAR_CUBES, 20}, {Goal::CLEAR_ICE, 4}, 12,
                             {
                                 "C1 C1 .  .  .  .  .  C1 C1",
                                 "C1 C1 .  .  .  .  .  C1 C1",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 "C1 .  .  .  .  .  .  .  C1",
                                 "C2 .  .  .  .  .  .  .  C2",
                                 "C2 C2 .  .  .  .  .  C2 C2",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  .  I  I  I  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                             });
}

// The second goal is the cube tally, 3 + 2 + 3 + 1 = 9. The colour goal in front of it is
// independent of the drawing.
Level fan() {
    return EndlessPack::slot("FAN", {Goal::COLLECT_COLOR, 34, 2}, {Goal::CLEAR_CUBES, 9}, 10,
                             {
                                 "C1 .  .  .  C1 .  .  .  C1",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  C1 .  C1 .  C1 .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The list runs in slot order from 60 to 69, so slot 63 is index 3, quarry. catacombs is at the
// front and is therefore also the level given for a slot outside the pack, along with its
// spawn_from_top setting.
constexpr EndlessPack::Builder SLOTS[] = {
    catacombs, chimes, prism, quarry, sleigh, igloo, peacock, loom, canyon, fan,
};
// Keeps the number of builders equal to COUNT, so the pack cannot promise ten slots and hold
// fewer. It runs at compile time and costs nothing in the game.
static_assert(std::size(SLOTS) == EndlessPack60::COUNT);

}  // namespace

// The only way into this file from outside, since the builders and the table have internal
// linkage. FIRST and SLOTS must describe the same range: raising FIRST without changing the table
// would move all ten levels to other slots.
Level EndlessPack60::get_level(int slot) { return EndlessPack::serve("EndlessPack60", FIRST, SLOTS, slot); }

#include "scripts/rules/levels/endless_pack_70.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The outer slope is C1 and the inner tunnel C2, 13 and 5 cells. Both kinds count alike, so the
// goal is 18.
Level anthill() {
    return EndlessPack::slot("ANTHILL", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 26, 4}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 .  C1 .  .  . ",
                                 ".  .  C1 .  C2 .  C1 .  . ",
                                 ".  C1 .  C2 .  C2 .  C1 . ",
                                 "C1 .  C2 .  .  .  C2 .  C1",
                                 "C1 C1 .  .  .  .  .  C1 C1",
                             });
}

// The four ice cells are the whole first goal. Below them, V cells stand in every other column for
// three rows and then fill the last row, which leaves four open columns, each right under an ice
// cell.
Level jellyfish() {
    return EndlessPack::slot("JELLYFISH", {Goal::CLEAR_ICE, 4}, {Goal::COLLECT_COLOR, 22, 0}, 11,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  I  .  I  .  I  .  I  . ",
                                 "V  .  V  .  V  .  V  .  V ",
                                 "V  .  V  .  V  .  V  .  V ",
                                 "V  .  V  .  V  .  V  .  V ",
                                 "V  V  V  V  V  V  V  V  V ",
                             });
}

// The S sits between two ice cells in the head and is not counted, so that row gives 2 and not 3.
// The full tally is 2 + 3 + 2 + 2 + 1 = 10.
Level comet() {
    return EndlessPack::slot("COMET", {Goal::CLEAR_ICE, 10}, {Goal::COLLECT_COLOR, 31, 3}, 10,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  I  S  I  . ",
                                 ".  .  .  .  I  I  I  .  . ",
                                 ".  .  .  I  I  .  .  .  . ",
                                 ".  .  I  I  .  .  .  .  . ",
                                 ".  I  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The strands cross at the two C3 cells. Ten C2 and two C3 make the goal of 12; the higher digit
// at the crossings does not add to it.
Level helix() {
    return EndlessPack::slot("HELIX", {Goal::CLEAR_CUBES, 12}, {Goal::COLLECT_COLOR, 22, 2}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  .  .  .  C3 .  .  .  . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  .  C2 .  .  .  C2 .  . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  .  .  .  C3 .  .  .  . ",
                                 ".  .  .  C2 .  C2 .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The wings fill a whole row with 9 cubes, the body adds 6 single cells and the tail 3, which
// gives 18. The cell where body and wings meet belongs to the 9 and must not be counted again.
Level plane() {
    return EndlessPack::slot("PLANE", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 20, 1}, 11,
                             {
                                 "V  V  V  .  C1 .  V  V  V ",
                                 "V  V  V  .  C1 .  V  V  V ",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                 ".  .  .  .  C1 .  .  .  . ",
                                 "V  V  V  .  C1 .  V  V  V ",
                                 "V  V  V  .  C1 .  V  V  V ",
                                 "V  V  .  C1 C1 C1 .  V  V ",
                                 "V  V  .  .  .  .  .  V  V ",
                             });
}

// The densest board of the pack, with two goals tied to it. Cubes come to 3 in the top row and 4
// in each of the next seven, 3 + 28 = 31. Ice comes to 1 + 1 + 5 + 2 + 5 + 1 + 3 = 18. Recount
// both after an edit, as the two marks often stand side by side.
Level cathedral() {
    return EndlessPack::slot("CATHEDRAL", {Goal::CLEAR_CUBES, 31}, {Goal::CLEAR_ICE, 18}, 14,
                             {
                                 "C1 .  .  .  C1 .  .  .  C1",
                                 "C1 .  .  C1 I  C1 .  .  C1",
                                 "C1 .  C1 .  I  .  C1 .  C1",
                                 "C1 I  C1 I  I  I  C1 I  C1",
                                 "C1 .  C1 I  .  I  C1 .  C1",
                                 "C1 I  C1 I  I  I  C1 I  C1",
                                 "C1 .  C1 .  I  .  C1 .  C1",
                                 "C1 I  C1 .  I  .  C1 I  C1",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The eyes are two of the cubes and the arms the other sixteen: 2 + 4 + 4 + 4 + 2 + 2 = 18. The V
// cells only trim the upper corners and sides.
Level octopus() {
    return EndlessPack::slot("OCTOPUS", {Goal::CLEAR_CUBES, 18}, {Goal::COLLECT_COLOR, 70, 3}, 16,
                             {
                                 "V  V  .  .  .  .  .  V  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 "V  .  C1 .  .  .  C1 .  V ",
                                 "V  .  .  .  .  .  .  .  V ",
                                 ".  C1 .  C1 .  C1 .  C1 . ",
                                 "C1 .  .  C1 .  C1 .  .  C1",
                                 "C1 .  C1 .  .  .  C1 .  C1",
                                 ".  .  C1 .  .  .  C1 .  . ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                             });
}

Level constellation() {
    return EndlessPack::slot("CONSTELLATION", {Goal::CLEAR_ICE, 7}, {Goal::COLLECT_COLOR, 61, 4}, 12,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  S  I  I  S  .  .  .  . ",
                                 ".  .  .  .  I  .  .  .  . ",
                                 ".  .  .  .  S  I  I  S  . ",
                                 ".  .  .  .  .  .  .  I  . ",
                                 ".  .  .  .  .  .  .  I  . ",
                                 ".  .  .  .  .  .  .  S  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The roof gives 1 + 3 + 5 cubes and the platform 7, so the second goal is 16. The poles, sides
// and base give 3 + 3 + 5 + 2 + 9 = 22 ice cells for the first.
Level carousel() {
    return EndlessPack::slot("CAROUSEL", {Goal::CLEAR_ICE, 22}, {Goal::CLEAR_CUBES, 16}, 13,
                             {
                                 ".  .  .  .  C1 .  .  .  . ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  C1 C1 C1 C1 C1 .  . ",
                                 ".  .  I  .  I  .  I  .  . ",
                                 ".  .  I  .  I  .  I  .  . ",
                                 "I  .  I  .  I  .  I  .  I ",
                                 "I  C1 C1 C1 C1 C1 C1 C1 I ",
                                 "I  I  I  I  I  I  I  I  I ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// An outer ring of eight C2 cells and an inner ring of six C3 cells make the goal of 14. The S in
// the centre is extra. The board is symmetric both ways, so an edit to one quarter has to be
// mirrored in the others.
Level mandala() {
    return EndlessPack::slot("MANDALA", {Goal::CLEAR_CUBES, 14}, {Goal::COLLECT_COLOR, 42, 2}, 13,
                             {
                                 ".  .  .  .  C2 .  .  .  . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  .  C3 .  C3 .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "C2 .  C3 .  S  .  C3 .  C2",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  C3 .  C3 .  .  . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  .  .  C2 .  .  .  . ",
                             });
}

// Each entry's place gives its slot: 70 + 5 = 75 is cathedral. A new builder has no effect until
// it is listed here, and the name in its slot call plays no part in the lookup.
constexpr EndlessPack::Builder SLOTS[] = {
    anthill, jellyfish, comet, helix, plane, cathedral, octopus, constellation, carousel, mandala,
};
// Guards against a builder left out of the list or added without raising COUNT. std::size reads
// the length from the array type, so the check follows the list by itself.
static_assert(std::size(SLOTS) == EndlessPack70::COUNT);

}  // namespace

// Hands over the slot as it came, without subtracting FIRST, because serve is given FIRST as well.
// A slot outside 70 to 79 is reported and gets anthill.
Level EndlessPack70::get_level(int slot) { return EndlessPack::serve("EndlessPack70", FIRST, SLOTS, slot); }

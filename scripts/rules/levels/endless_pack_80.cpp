/*
 * Builds five levels from drawn boards and serves them by slot number. Each builder hands
 * EndlessPack::slot its goals and nine rows of tokens, and SLOTS holds the builders rather than
 * finished levels, so get_level can pass the array with FIRST to EndlessPack::serve. The first
 * goal of each builder agrees with what its board holds, so an edit to a drawing has to be matched
 * there.
 */
#include "scripts/rules/levels/endless_pack_80.h"

#include <iterator>

#include "scripts/rules/levels/endless_pack.h"

namespace {

// The 17 cubes of the goal are the cube tokens row by row, 2 + 4 + 2 + 1 + 2 + 4 + 2; a C3 counts
// once, not three times.
Level citadel() {
    return EndlessPack::slot("CITADEL", {Goal::CLEAR_CUBES, 17}, {Goal::COLLECT_COLOR, 24, 1}, 15,
                             {
                                 "C3 .  .  .  .  .  .  .  C3",
                                 ".  C2 C2 .  .  .  C2 C2 . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  .  .  .  C3 .  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C2 .  .  .  .  .  C2 . ",
                                 ".  C2 C2 .  .  .  C2 C2 . ",
                                 "C3 .  .  .  .  .  .  .  C3",
                             });
}

// The 13 cubes add up as 2 + 1 + 3 + 3 + 2 + 2 from top to bottom.
Level dragon() {
    return EndlessPack::slot("DRAGON", {Goal::CLEAR_CUBES, 13}, {Goal::COLLECT_COLOR, 24, 4}, 14,
                             {
                                 "V  V  V  V  V  V  C2 C2 V ",
                                 "V  V  V  V  V  .  C2 .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C2 C2 .  .  .  C2 .  . ",
                                 "C2 .  .  .  C2 C2 .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 ".  C2 C2 .  .  .  .  .  V ",
                                 ".  .  .  C2 .  C2 .  V  V ",
                                 ".  .  .  .  .  .  .  V  V ",
                             });
}

Level aurora() {
    return EndlessPack::slot("AURORA", {Goal::CLEAR_ICE, 18}, {Goal::COLLECT_COLOR, 67, 2}, 16,
                             {
                                 ".  .  .  .  .  .  .  .  . ",
                                 "I  I  .  .  .  .  .  I  I ",
                                 ".  .  I  .  .  .  I  .  . ",
                                 ".  .  .  I  I  I  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                                 "I  .  .  .  .  .  .  .  I ",
                                 ".  I  I  .  .  .  I  I  . ",
                                 ".  .  .  I  I  I  .  .  . ",
                                 ".  .  .  .  .  .  .  .  . ",
                             });
}

// The R in the centre has a C2 on each of its four sides. The 26 cubes are 1 + 2 + 3 + 3 + 8 + 3 +
// 3 + 2 + 1.
Level orrery() {
    return EndlessPack::slot("ORRERY", {Goal::CLEAR_CUBES, 26}, {Goal::COLLECT_COLOR, 64, 0}, 15,
                             {
                                 ".  .  .  .  C3 .  .  .  . ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  .  C1 .  C2 .  C1 .  . ",
                                 "C1 C3 C1 C2 R  C2 C1 C3 C1",
                                 ".  .  C1 .  C2 .  C1 .  . ",
                                 ".  .  .  C1 C1 C1 .  .  . ",
                                 ".  C1 .  .  .  .  .  C1 . ",
                                 ".  .  .  .  C3 .  .  .  . ",
                             });
}

Level summit() {
    Level level = EndlessPack::slot("SUMMIT", {Goal::CLEAR_COOKIES, 16}, {Goal::CLEAR_CUBES, 5}, 15,
                                    {
                                        "V  V  V  N  .  N  V  V  V ",
                                        "V  V  .  .  .  .  .  V  V ",
                                        "V  .  C3 C3 C3 C3 C3 .  V ",
                                        ".  .  K  K  .  K  K  .  . ",
                                        ".  .  K  K  .  K  K  .  . ",
                                        ".  I  .  .  R  .  .  I  . ",
                                        ".  .  I  .  .  .  I  .  . ",
                                        "V  .  .  I  S  I  .  .  V ",
                                        "V  V  .  .  .  .  .  V  V ",
                                    });
    // Each entry names the top left cell of a two by two block of K tokens and gives it 8. The two
    // add up to the 16 of the cookie goal, so change them together.
    level.cookie_layers = {{{2, 3}, 8}, {{5, 3}, 8}};
    return level;
}

// The order is the slot order, from citadel at 80 to summit at 84.
constexpr EndlessPack::Builder SLOTS[] = {citadel, dragon, aurora, orrery, summit};
// Stops the build when a builder is added or removed without changing COUNT.
static_assert(std::size(SLOTS) == EndlessPack80::COUNT);

}  // namespace

Level EndlessPack80::get_level(int slot) { return EndlessPack::serve("EndlessPack80", FIRST, SLOTS, slot); }

#pragma once
// Start grids written as text: nine rows, each of nine tokens split by spaces, so the
// figure of a level can be read in its source. Tokens: V void, . a dealt cat, I ice,
// F two-layer ice, C1 C2 C3 cubes, K cookie, E empty, R rainbow, N line cat, S sparkle,
// a digit 0-4 a cat fixed to that colour.

#include <array>
#include <vector>

#include "scripts/rules/level.h"

class StartGrid {
public:
    using Text = std::array<const char*, 9>;

    // A malformed row or token is logged and read as a dealt cat, so a level stays playable.
    static std::vector<Level::Row> parse(const Text& rows);
};

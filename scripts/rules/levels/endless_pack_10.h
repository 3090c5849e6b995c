#pragma once
// Endless slots 10 to 19; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack10 {
public:
    static constexpr int FIRST = 10;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack10() = delete;
};

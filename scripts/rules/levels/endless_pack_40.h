#pragma once
// Endless slots 40 to 49; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack40 {
public:
    static constexpr int FIRST = 40;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack40() = delete;
};

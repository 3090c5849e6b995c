#pragma once
// Endless slots 0 to 9; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack00 {
public:
    static constexpr int FIRST = 0;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack00() = delete;
};

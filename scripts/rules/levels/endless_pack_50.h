#pragma once
// Endless slots 50 to 59; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack50 {
public:
    static constexpr int FIRST = 50;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack50() = delete;
};

#pragma once
// Endless slots 30 to 39; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack30 {
public:
    static constexpr int FIRST = 30;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack30() = delete;
};

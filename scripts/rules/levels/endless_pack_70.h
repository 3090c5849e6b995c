#pragma once
// Endless slots 70 to 79; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack70 {
public:
    static constexpr int FIRST = 70;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack70() = delete;
};

#pragma once
// Endless slots 20 to 29; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack20 {
public:
    static constexpr int FIRST = 20;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack20() = delete;
};

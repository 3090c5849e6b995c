#pragma once
// Endless slots 80 to 84; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack80 {
public:
    static constexpr int FIRST = 80;
    static constexpr int COUNT = 5;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack80() = delete;
};

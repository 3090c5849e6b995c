#pragma once
// Endless slots 60 to 69; only `EndlessLevels` asks for them.

#include "scripts/rules/level.h"

class EndlessPack60 {
public:
    static constexpr int FIRST = 60;
    static constexpr int COUNT = 10;

    // The level of one of this pack's slots; any other slot is logged and gets slot FIRST.
    static Level get_level(int slot);

    EndlessPack60() = delete;
};

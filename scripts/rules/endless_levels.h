#pragma once
// The 85 fixed endless levels that follow the campaign, addressed by slot 0-84 and held
// by nine packs of static data. Every call builds a fresh record with `index` 0; the level
// catalogue sets the index and the pass's move cut.

#include "scripts/rules/levels/endless_pack_80.h"
#include "scripts/rules/level.h"

class EndlessLevels {
public:
    static constexpr int SIZE = EndlessPack80::FIRST + EndlessPack80::COUNT;

    // A slot past the last one is logged and gets slot 0.
    static Level get_level(int slot);

    EndlessLevels() = delete;
};

#pragma once
// The level catalogue: any level index to a fresh `Level`. Indices 0-14 are the authored
// campaign; from 15 on the endless slots repeat, each pass with fewer moves. Holds no
// state; every call builds a new record, which the caller may change freely.
//
//   Levels levels;
//   Level level = levels.get_level(index);

#include <cstdint>

#include "scripts/rules/level.h"

class Levels {
public:
    static constexpr int CAMPAIGN_SIZE = 15;
    static constexpr double RAINBOW_CHANCE = 0.03;
    static constexpr double LINE_CLEAR_CHANCE = 0.06;
    static constexpr double SPARKLE_CHANCE = 0.05;
    // The largest cut of an endless budget on later passes.
    static constexpr int MAX_PASS_CUT = 3;
    // The last level index a profile may stand at, whether read from accounts.cfg, taken
    // from the server or reached by a win. The server stores no higher one, and what is
    // counted from an index (the number shown, the map's nodes) stays far from int's limit.
    static constexpr int MAX_INDEX = 10'000'000;

    // Whether a profile may stand at `index`: 0 to MAX_INDEX.
    static constexpr bool reaches(int64_t index) { return index >= 0 && index <= MAX_INDEX; }

    // Every index yields a level: a negative one gets the fallback ice level.
    Level get_level(int index) const;

private:
    static Level _authored(int index);
    static Level _endless(int index);
};

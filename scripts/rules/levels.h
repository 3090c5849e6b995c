#pragma once
// The level catalogue: any level index to a fresh `Level`. Indices 0-14 are the authored
// campaign; from 15 on the endless slots repeat, each pass with fewer moves. Holds no
// state; every call builds a new record, which the caller may change freely.
//
//   Levels levels;
//   Level level = levels.get_level(index);

#include "scripts/rules/level.h"

class Levels {
public:
    static constexpr int CAMPAIGN_SIZE = 15;
    static constexpr double RAINBOW_CHANCE = 0.03;
    static constexpr double LINE_CLEAR_CHANCE = 0.06;
    static constexpr double SPARKLE_CHANCE = 0.05;
    // The largest cut of an endless budget on later passes.
    static constexpr int MAX_PASS_CUT = 3;

    // Every index yields a level: a negative one gets the fallback ice level.
    Level get_level(int index) const;

private:
    static Level _authored(int index);
    static Level _endless(int index);
};

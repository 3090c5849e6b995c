#pragma once
// The tests' and benchmarks' way into a GameLogic's internals: the rules' generator, to reseed
// or copy it, the legality test of one swap and the planting of a guaranteed move.

#include <vector>

#include "scripts/rules/game_logic.h"

struct GameLogicPeer {
    static Rng& rng(GameLogic& logic) { return logic._rng; }
    static const Rng& rng(const GameLogic& logic) { return logic._rng; }
    static bool is_legal_swap(GameLogic& logic, Cell a, Cell b) { return logic._is_legal_swap(a, b); }
    static bool plant_move(GameLogic& logic, const std::vector<Cell>& writable) { return logic._plant_move(writable); }
};

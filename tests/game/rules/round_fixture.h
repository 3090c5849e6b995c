#pragma once
// A round over a drawn board (see board_fixture.h) with both generators seeded, no spawn
// chances and a budget of 10 moves, for driving the cascade and the swaps directly.

#include <memory>

#include "scripts/rules/game_logic.h"
#include "tests/game/rules/board_fixture.h"
#include "tests/support/game_logic_peer.h"

struct Round {
    std::shared_ptr<Board> board;
    std::unique_ptr<GameLogic> logic;
    GameLogic* operator->() { return logic.get(); }
    GameLogic& operator*() { return *logic; }
};

inline Round make_round(const std::vector<std::string>& rows, uint64_t seed = 1) {
    Round r{make_board(rows, seed), nullptr};
    r.logic = std::make_unique<GameLogic>(r.board);
    GameLogicPeer::rng(*r.logic).seed(seed);
    r.logic->moves_left = 10;
    return r;
}

// Stops the cascade after its first wave: any wave scores.
inline void win_on_first_wave(GameLogic& logic) {
    logic.goal.kind = Goal::SCORE;
    logic.goal.target = 1;
}

inline bool is_detonation_pos(const StepRecord& step, Cell c) {
    for (const auto& d : step.detonations)
        if (d.pos == c) return true;
    return false;
}

// The cells of a step that earn a fish: not a rainbow, not a fired special.
inline int fish_count(const StepRecord& step) {
    int n = 0;
    for (size_t i = 0; i < step.cleared.size(); ++i)
        n += step.cleared_colors[i] != Board::RAINBOW && !is_detonation_pos(step, step.cleared[i]);
    return n;
}

#pragma once
// The sweep fx_beam_shot stages: a board without runs of three, and one step in which a
// horizontal line cat at the middle of row 4 clears that row, without falls or refills.

#include <vector>

#include "scripts/rules/board.h"
#include "scripts/rules/step_record.h"

struct BeamStage {
    static constexpr int ROW = 4;
    static constexpr Cell LINE_CAT{4, ROW};
    static constexpr int POINTS_EACH = 10;

    // (x + 2y) mod 5: row neighbours differ by 1 and column neighbours by 2.
    static std::vector<Board::Row> rows();
    // The step that clears ROW of the board as it stands before the clear.
    static StepRecord step(const Board& board);
};

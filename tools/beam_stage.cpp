/*
 * Supplies a fixed board and the step record that clears one of its rows, so the staged sweep
 * looks the same on each run.
 */
#include "tools/beam_stage.h"

std::vector<Board::Row> BeamStage::rows() {
    std::vector<Board::Row> rows(Board::HEIGHT);
    // With five colours, row 4 starts at 8 mod 5 = 3 and runs 3, 4, 0, 1, 2.
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x) rows[size_t(y)][size_t(x)] = (x + 2 * y) % Board::COLORS;
    return rows;
}

StepRecord BeamStage::step(const Board& board) {
    StepRecord step;
    for (int x = 0; x < Board::WIDTH; ++x) {
        step.cleared.push_back({x, ROW});
        // Entry i is the colour of cleared cell i, so both lists must grow together.
        step.cleared_colors.push_back(board.get_cell({x, ROW}));
    }
    step.points_each = POINTS_EACH;
    step.detonations.push_back({.pos = LINE_CAT, .kind = StepRecord::Detonation::Kind::SHAKE, .cells = step.cleared});
    return step;
}

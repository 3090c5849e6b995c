#pragma once
// Which line cat reaches each cleared cell first, so the sweep can pop the cells in order of
// distance from it: the nearest line cat wins, a tie keeps the earlier one.
//
//   BoardView::SweepPlan plan = SweepClear::plan(step.detonations, step.cleared);

#include <vector>

#include "scripts/play/board_view.h"

class SweepClear {
public:
    // One entry per cleared cell; a cell no line reaches keeps distance 0 and no direction.
    static BoardView::SweepPlan plan(const std::vector<StepRecord::Detonation>& dets, const std::vector<Cell>& cleared);
};

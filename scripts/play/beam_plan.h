#pragma once
// Which beams a firing line cat sends out, and how long each runs: a row cat fires left and
// right, a column cat up and down, each beam reaching the board's edge at a fixed pace per cell.
//
//   for (const BeamPlan::Side& side : BeamPlan::sides(kind, pos, 9, 9, 0.05)) ...

#include <vector>

#include "scripts/rules/cell.h"
#include "scripts/rules/step_record.h"

class BeamPlan {
public:
    static constexpr double ANTICIPATION = 0.1;  // s between the charge and the beams

    struct Side {
        Cell dir;
        int cells = 0;
        double duration = 0;
        bool operator==(const Side&) const = default;
    };

    // A side with no cell before the edge is left out; only NOD and SHAKE fire beams.
    static std::vector<Side> sides(StepRecord::Detonation::Kind kind, Cell pos, int w, int h, double stagger);
    // ANTICIPATION when any detonation is a line cat, else 0.
    static double base_delay(const std::vector<StepRecord::Detonation>& dets);
};

/*
 * Lists the beams that run from a line cat's cell to the board's edge, and the pause before they
 * start.
 */
#include "scripts/play/beam_plan.h"

#include <algorithm>

using Kind = StepRecord::Detonation::Kind;

std::vector<BeamPlan::Side> BeamPlan::sides(Kind kind, Cell pos, int w, int h, double stagger) {
    std::vector<Side> candidates;
    // On a board 9 wide, SHAKE at x = 2 gives 2 cells left and 6 right; at stagger 0.05 they run
    // 0.1 s and 0.3 s. At x = 0 the left one is dropped below.
    if (kind == Kind::SHAKE) candidates = {{{-1, 0}, pos.x}, {{1, 0}, w - 1 - pos.x}};
    if (kind == Kind::NOD) candidates = {{{0, -1}, pos.y}, {{0, 1}, h - 1 - pos.y}};
    std::vector<Side> out;
    for (Side side : candidates) {
        if (side.cells <= 0) continue;
        side.duration = side.cells * stagger;
        out.push_back(side);
    }
    return out;
}

double BeamPlan::base_delay(const std::vector<StepRecord::Detonation>& dets) {
    const bool lines = std::any_of(dets.begin(), dets.end(), [](const StepRecord::Detonation& d) {
        return d.kind == Kind::NOD || d.kind == Kind::SHAKE;
    });
    return lines ? ANTICIPATION : 0;
}

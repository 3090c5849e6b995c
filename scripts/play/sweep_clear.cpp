/*
 * Seeds an entry for each cleared cell, then walks the detonations in order and measures how far
 * each cell lies from them: along x for SHAKE, along y for NOD. Other kinds are passed over.
 */
#include "scripts/play/sweep_clear.h"

#include <cstdlib>
#include <set>

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

BoardView::SweepPlan SweepClear::plan(const std::vector<StepRecord::Detonation>& dets,
                                      const std::vector<Cell>& cleared) {
    using Kind = StepRecord::Detonation::Kind;
    BoardView::SweepPlan plan;
    for (Cell c : cleared) plan[c] = {};
    std::set<Cell> claimed;
    for (const StepRecord::Detonation& det : dets) {
        if (det.kind != Kind::NOD && det.kind != Kind::SHAKE) continue;
        for (Cell c : det.cells) {
            auto it = plan.find(c);
            if (it == plan.end()) continue;
            const int dx = c.x - det.pos.x, dy = c.y - det.pos.y;
            const BoardView::SweepReach reach = det.kind == Kind::SHAKE
                                                    ? BoardView::SweepReach{std::abs(dx), {sign(dx), 0}}
                                                    : BoardView::SweepReach{std::abs(dy), {0, sign(dy)}};
            // The seeded distance of 0 would beat real ones, so a cell's first reach is taken
            // without comparing. A SHAKE at x = 4 reaches a cell at x = 1 with distance 3 and
            // direction -1.
            if (claimed.insert(c).second || reach.dist < it->second.dist) it->second = reach;
        }
    }
    return plan;
}

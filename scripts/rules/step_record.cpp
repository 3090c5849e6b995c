/*
 * Empties a wave's record for reuse and names the kinds of special that fired.
 */
#include "scripts/rules/step_record.h"

const char* StepRecord::Detonation::kind_name(Kind k) {
    switch (k) {
        case Kind::SPARKLE: return "sparkle";
        case Kind::NOD: return "nod";
        case Kind::SHAKE: return "shake";
        case Kind::RAINBOW: return "rainbow";
    }
    return "";
}

void StepRecord::clear() {
    for (std::vector<Cell>* cells : {&cleared, &ice_broken, &ice_cleared, &ice_peeled, &cubes_broken, &cubes_peeled,
                                     &cookies_broken, &cookies_peeled})
        cells->clear();
    cleared_colors.clear();
    cookies_broken_layers.clear();
    moves.clear();
    spawns.clear();
    // Back to 1, the field's initial value, not 0: a cleared record then compares equal to a new
    // one.
    points_each = 1;
    detonations.clear();
    vortex_center.reset();
    vortex_groups.clear();
}

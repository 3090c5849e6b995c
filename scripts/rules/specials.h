#pragma once
// Everything about special cats for one GameLogic: charging refilled cats into specials,
// the detonation fixed point of a wave, the blasts, the rainbow and sparkle swap combos and
// the specials placed at round start. Reached only through GameLogic::specials; every
// random draw comes from the rules' generator (GameLogic::_rng).

#include <map>
#include <vector>

#include "scripts/rules/cell.h"
#include "scripts/rules/cell_set.h"
#include "scripts/rules/step_record.h"

class GameLogic;

// What a cascade step fires, as the board view announces it: any detonation of line or
// sparkle cats is LINE, a rainbow's vortex is RAINBOW; NONE where a kind is asked for.
struct Special {
    static constexpr int NONE = -1;
    static constexpr int LINE = 0;
    static constexpr int RAINBOW = 1;
};

class Specials {
public:
    static constexpr Cell SCRIPT_NOD_CELL = {4, 7};
    static constexpr Cell SCRIPT_SPARKLE_CELL = {4, 8};
    static constexpr int SPARKLE_RADIUS = 2;

    // The clear set of a wave and the specials that fired, in firing order.
    struct FixedPoint {
        std::vector<Cell> cells;
        std::vector<StepRecord::Detonation> dets;
    };

    GameLogic& logic;

    explicit Specials(GameLogic& owner) : logic(owner) {}
    Specials(const Specials&) = delete;
    Specials& operator=(const Specials&) = delete;

    // May turn refilled cats into specials; a spawn that became a rainbow gets RAINBOW as colour.
    void charge_spawns(std::vector<StepRecord::Spawn>& spawns);
    FixedPoint detonate_fixed_point(const std::vector<Cell>& seed_set, const std::vector<Cell>& pre_fired,
                                    const std::vector<Cell>& pre_empowered = {},
                                    const std::map<Cell, int>& pre_boost = {});
    // The same into `out` (emptied first), so the cascade keeps one buffer for every wave.
    void detonate_fixed_point(const std::vector<Cell>& seed_set, const std::vector<Cell>& pre_fired,
                              const std::vector<Cell>& pre_empowered, const std::map<Cell, int>& pre_boost,
                              FixedPoint& out);
    // The swap combos: they swap, run the cascade and leave its records in last_steps.
    void activate_rainbow(Cell a, Cell b);
    void activate_sparkle(Cell a, Cell b);

    // Non-iced, non-special cells holding `color`, board order; empty for a negative colour.
    std::vector<Cell> cells_of_color(int color) const;
    // Non-iced line cats of suit `color`, board order; empty for a negative colour.
    std::vector<Cell> line_cats_of_suit(int color) const;
    int pick_line_kind();

    void place_initial_rainbow();
    void place_initial_line_clear();
    // GameLogic::sparkle_initial sparkle cats, the level's count.
    void place_initial_sparkle();
    void maybe_force_last_clearer();

private:
    friend class GameLogic;  // the rainbow booster picks its cells here

    // A random cell that is not iced, a cube, void or a cookie cell; NO_CELL when none.
    Cell _random_playable_cell(bool exclude_special);
    struct Wave;  // the fixed point's working sets
    void _fire_sparkle(Wave& w, Cell c);
    void _fire_other(Wave& w, Cell c);
    int _neighbour_color(Cell c, int excluded = -1);
    int _extra_color(int neighbour_color);
};

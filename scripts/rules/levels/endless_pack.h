#pragma once
// What the endless slots share: the prologue `of` that names a level after its token and
// sets the endless chances, the builder of a slot's own data (its `fill` also serves the
// campaign table), and the lookup each pack uses to serve its slots.

#include <span>
#include <string>

#include "scripts/rules/level.h"
#include "scripts/rules/start_grid.h"

class EndlessPack {
public:
    using Builder = Level (*)();

    static Level of(const std::string& token);
    // What every level written as a table sets, campaign or endless: both goals, the
    // budget and the start grid.
    static void fill(Level& level, Objective first, Objective second, int moves, const StartGrid::Text& grid);
    // The prologue, then `fill`.
    static Level slot(const std::string& token, Objective first, Objective second, int moves,
                      const StartGrid::Text& grid);
    // The level of `slot` among a pack's builders (slots `first` on); a slot that is not
    // the pack's own is logged under the pack's name and gets the pack's first level.
    static Level serve(const char* pack, int first, std::span<const Builder> builders, int slot);
};

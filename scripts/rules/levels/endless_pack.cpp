/*
 * Assembles level records from a token, goals, a budget and a text grid, and picks a pack's
 * builder by slot number. A slot gets the shared endless chances first and its own data second,
 * while campaign levels use only the second step.
 */
#include "scripts/rules/levels/endless_pack.h"

#include "scripts/rules/levels.h"
#include "scripts/rules/rules_log.h"

Level EndlessPack::of(const std::string& token) {
    Level level;
    level.name = "ELV_" + token;
    level.blurb = "EBLURB_" + token;
    level.rainbow_chance = Levels::RAINBOW_CHANCE;
    level.line_clear_chance = Levels::LINE_CLEAR_CHANCE;
    level.sparkle_chance = Levels::SPARKLE_CHANCE;
    level.color_count = 5;
    return level;
}

void EndlessPack::fill(Level& level, Objective first, Objective second, int moves, const StartGrid::Text& grid) {
    level.goal = first;
    level.goal2 = second;
    level.moves = moves;
    level.start_grid = StartGrid::parse(grid);
}

Level EndlessPack::slot(const std::string& token, Objective first, Objective second, int moves,
                        const StartGrid::Text& grid) {
    Level level = of(token);
    fill(level, first, second, moves, grid);
    return level;
}

Level EndlessPack::serve(const char* pack, int first, std::span<const Builder> builders, int slot) {
    int own = slot - first;
    if (own < 0 || own >= static_cast<int>(builders.size())) {
        RulesLog::error("%s.get_level: slot %d out of range", pack, slot);
        // The pack needs at least one builder, because entry 0 is read even for a rejected slot.
        // With first = 10, slot 12 gives own = 2.
        own = 0;
    }
    return builders[static_cast<size_t>(own)]();
}

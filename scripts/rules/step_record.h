#pragma once
// One wave of a move's cascade as the rules wrote it: what was cleared, which obstacles lost
// a layer, how the cats fell and refilled, what fired. GameLogic::last_steps holds one per
// wave in order; the board view replays them and the flyers count fish from them.

#include <optional>
#include <vector>

#include "scripts/rules/cell.h"

struct StepRecord {
    // A cat that fell: one per cell that changed row in a wave's gravity.
    struct Fall {
        Cell from;  // cell before the fall
        Cell to;    // cell after it, same column, larger row
        bool operator==(const Fall&) const = default;
    };
    // A refilled cell.
    struct Spawn {
        Cell pos;       // the refilled cell
        int color = 0;  // its suit, or Board::RAINBOW when the spawn became a rainbow
        bool operator==(const Spawn&) const = default;
    };
    // One special that fired, in firing order.
    struct Detonation {
        enum class Kind { SPARKLE, NOD, SHAKE, RAINBOW };
        Cell pos;                 // the special's cell
        Kind kind = Kind::NOD;    // what fired
        std::vector<Cell> cells;  // the blast's cells, in the order of its query
        int color = -1;           // the suit a rainbow wiped (its neighbour colour), else -1
        bool empowered = false;   // fired empowered (three lines wide, extra colour, radius + 1)
        int radius = 0;           // a sparkle's diamond radius; 0 for the other kinds

        bool operator==(const Detonation&) const = default;
        // "sparkle", "nod", "shake" or "rainbow".
        static const char* kind_name(Kind k);
    };
    // One rainbow of a double-rainbow swap.
    struct VortexGroup {
        Cell center;     // the rainbow's cell (first group: the swap's first cell)
        int color = -1;  // the suit that rainbow wiped, -1 when it fizzled
        bool operator==(const VortexGroup&) const = default;
    };

    std::vector<Cell> cleared;               // cells emptied: plain cats, fired specials, rainbows, in clear-set order
    std::vector<int> cleared_colors;         // aligned with cleared: each cell's code when emptied (suit or RAINBOW)
    std::vector<Cell> ice_broken;            // cells whose ice lost a layer (adjacency hits first, then direct)
    std::vector<Cell> ice_cleared;           // cells whose ice is gone
    std::vector<Cell> ice_peeled;            // cells whose ice lost a layer and remains
    std::vector<Cell> cubes_broken;          // cells whose cube was removed (now EMPTY)
    std::vector<Cell> cubes_peeled;          // cells whose cube lost a level and remains
    std::vector<Cell> cookies_broken;        // anchors of cookie blocks removed
    std::vector<int> cookies_broken_layers;  // aligned with cookies_broken: each removed block's initial layers
    std::vector<Cell> cookies_peeled;        // anchors of blocks that lost a layer and remain
    std::vector<Fall> moves;                 // the falls of the wave's gravity
    std::vector<Spawn> spawns;               // the refills of the wave, in board order
    int points_each = 1;                     // points each plain cat of cleared earned
    std::vector<Detonation> detonations;     // the specials fired, in firing order
    std::optional<Cell> vortex_center;       // a fired rainbow's cell, or the swapped rainbow's (first wave)
    std::vector<VortexGroup> vortex_groups;  // first wave of a double-rainbow swap only: both rainbows, swap order

    bool operator==(const StepRecord&) const = default;
    // Back to a fresh record, every list keeping its buffer for the next wave.
    void clear();
};

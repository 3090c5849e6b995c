#pragma once
// The tests' and benchmarks' way into a Board's internals: its own generator, to reseed or
// mirror it, and the match colour of one cell.

#include "scripts/rules/board.h"

struct BoardPeer {
    static Rng& rng(Board& board) { return board._rng; }
    static int match_color(const Board& board, Cell c) { return board._match_color(c); }
};
